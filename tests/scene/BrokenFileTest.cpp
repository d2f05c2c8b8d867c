// Malformed prefabs from tests/data/broken/: each load gives null, leaves nothing behind and
// logs exactly one line naming the file, the object path and the field.

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/scene/PrefabLoader.h"
#include "tests/base/LogCapture.h"

using namespace engine;

namespace {

// Loads one malformed prefab per table row through the resource cache and checks what the failure
// returns, logs and leaves behind. The fixture points the resource root at the test data with an
// empty cache, and empties and resets both afterwards. The test counts the objects in the assets
// scene, loads, and matches the single captured entry against the row's text fragments. The count
// is compared again only after the cache is emptied, because a nested prefab may have loaded
// properly before its parent failed.
struct BrokenCase {
    const char* resource;                   ///< below tests/data
    std::vector<std::string> lineContains;  ///< the one log line holds each of these
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.resource; }
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {
protected:
    // The cache is emptied before the root moves, so a resource loaded by an earlier test cannot
    // answer for a file of this one.
    void SetUp() override {
        RegisterSceneLoaders();
        Resources::UnloadAll();
        Resources::SetRoot(RAGSWING_SOURCE_DIR "/tests/data");
    }
    void TearDown() override {
        Resources::UnloadAll();
        Resources::SetRoot({});
    }
};

TEST_P(BrokenFiles, GiveNullAndOneLineNamingFileObjectAndField) {
    // Taken before the load, so objects already in the assets scene do not matter; only a
    // difference afterwards is a leak.
    const size_t objectsBefore = Scene::Assets().objectCount();
    // Capturing from Warning up means a stray warning beside the error also breaks the count of
    // one entry.
    test::LogCapture logs(LogLevel::Warning);
    EXPECT_EQ(Resources::Load<GameObject>(GetParam().resource), nullptr);
    const auto entries = logs.Entries();
    // An ASSERT, because the lines below read entries[0], which does not exist if nothing was
    // logged.
    ASSERT_EQ(entries.size(), 1u) << logs.AllText();
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    // Each fragment is searched for on its own, in no set order, so a row pins down the file, path
    // and field without fixing the whole wording.
    for (const std::string& part : GetParam().lineContains)
        EXPECT_NE(entries[0].text.find(part), std::string::npos)
            << "missing \"" << part << "\" in: " << entries[0].text;
    Resources::UnloadAll();  // nested prefabs that did load stay cached until now
    EXPECT_EQ(Scene::Assets().objectCount(), objectsBefore) << "a failed load left objects behind";
}

// The file a row expects in the message is the one that holds the fault, which need not be the one
// loaded. Loading broken/CycleA, for example, reports CycleB.prefab.json, because its object Back
// nests CycleA again and closes the loop; the same line then tells that CycleB was nested from
// CycleA/Loop.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFiles,
    ::testing::Values(
        BrokenCase{"broken/BadSyntax",
                   {"broken/BadSyntax.prefab.json: ", "line 3", "invalid JSON"}},
        BrokenCase{"broken/NumberOverflow",
                   {"broken/NumberOverflow.prefab.json: invalid JSON: line 3, column 47: ",
                    "a number beyond the range of a double"}},
        BrokenCase{"broken/UnknownComponent",
                   {"broken/UnknownComponent.prefab.json: Stage01/Bars/Bar2: components[1]: ",
                    "unknown component type \"HorizontalWobbler\""}},
        BrokenCase{"broken/UnknownField",
                   {"broken/UnknownField.prefab.json: Stage01/Bars/Bar2: TestBar.dealy: ",
                    "unknown field"}},
        BrokenCase{"broken/WrongType",
                   {"broken/WrongType.prefab.json: Stage01/Bars/Bar2: TestBar.delay: expected a "
                    "number, got a string"}},
        BrokenCase{"broken/BadReference",
                   {"broken/BadReference.prefab.json: Stage01/Bars/Bar2: TestBar.partner: ",
                    "\"Bars/Bar3\""}},
        BrokenCase{"broken/MissingNested",
                   {"broken/MissingNested.prefab.json: Stage01/Bars/Bar2: prefab: ",
                    "missing prefab \"broken/NoSuchBar\""}},
        BrokenCase{"broken/CycleA",
                   {"broken/CycleB.prefab.json: CycleB/Back: prefab: ",
                    "nesting cycle: broken/CycleA -> broken/CycleB -> broken/CycleA",
                    "nested in broken/CycleA.prefab.json: CycleA/Loop"}},
        BrokenCase{
            "broken/BadEnum",
            {"broken/BadEnum.prefab.json: Stage01/Bars/Bar2: TestBar.mood: ", "\"Furious\""}},
        BrokenCase{"broken/BadLayer",
                   {"broken/BadLayer.prefab.json: Stage01/Floor: layer: ", "\"NoSuchLayer\""}},
        BrokenCase{"broken/BadEventMethod",
                   {"broken/BadEventMethod.prefab.json: Menu/Button: TestTrigger.onFire[1]: ",
                    "\"Explode\""}},
        BrokenCase{"broken/BadEventArgument",
                   {"broken/BadEventArgument.prefab.json: Menu/Button: TestTrigger.onFire[0].arg: ",
                    "needs an integer"}},
        BrokenCase{
            "broken/BadOverridePath",
            {"broken/BadOverridePath.prefab.json: Stage01/Bar2: set[0].path: ", "\"Grip/Nope\""}},
        BrokenCase{"broken/MissingAsset",
                   {"broken/MissingAsset.prefab.json: Spawner/Muzzle: TestBar.prefab: ",
                    "missing asset \"Prefabs/NoSuchBullet\""}},
        BrokenCase{"broken/TooDeep", {"broken/TooDeep.prefab.json: L0/L1/L2/", "256 levels"}},
        BrokenCase{"broken/SelfAsset",
                   {"broken/SelfAsset.prefab.json: Spawner/Muzzle: TestBar.prefab: ",
                    "cannot refer to itself"}},
        // The fault inside a nested prefab is reported once, by that file, with where it was
        // nested from.
        BrokenCase{"broken/NestedBroken",
                   {"broken/WrongType.prefab.json: Stage01/Bars/Bar2: TestBar.delay: ",
                    "(nested in broken/NestedBroken.prefab.json: Stage01/Bars/Inner)"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& row) {
        std::string name = row.param.resource;
        // Test names may not hold a slash, so "broken/BadEnum" becomes "BadEnum". Without a slash,
        // npos + 1 wraps to 0 and the whole name is kept. Names must be unique within the table.
        return name.substr(name.find('/') + 1);
    });

}  // namespace
