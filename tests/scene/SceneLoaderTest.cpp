// Scenes: the sample scene loads and runs; references across root objects; a malformed scene
// leaves the running scene as it was; unloading keeps what DontDestroyOnLoad marked.

#include <gtest/gtest.h>

#include "SceneTestUtil.h"
#include "TestComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/PrefabWriter.h"
#include "engine/scene/Rotator.h"
#include "engine/scene/SceneLoader.h"
#include "tests/base/LogCapture.h"

using namespace engine;
using namespace scene_test;

namespace {

class Scenes : public ::testing::Test {
protected:
    // The cache is static and outlives a test, so it is emptied on both sides to keep templates
    // from crossing over.
    void SetUp() override {
        RegisterSceneLoaders();
        Resources::UnloadAll();
    }
    void TearDown() override { Resources::UnloadAll(); }
};

// Runs the shipped sample for one second of frames. The fast spinner's speed is chosen by the
// data, so the expected turns follow from it: 360 degrees per second is half a turn after 30
// frames and one full turn after 60.
TEST_F(Scenes, SampleSceneLoadsAndItsSpinnersTurn) {
    Runtime rt;
    ASSERT_TRUE(SceneLoader::Load("Scenes/Sample.scene.json"));
    GameObject* slow = rt.scene().Find("SlowSpinner");
    GameObject* fast = rt.scene().Find("SpinnerFast");
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->GetComponent<Rotator>()->speed, 360);
    EXPECT_EQ(
        fast->transform()->Find("Counterweight")->gameObject()->GetComponent<Rotator>()->speed,
        -90);
    EXPECT_NE(fast->transform()->Find("Arm/Tip"), nullptr);  // inherited from the base spinner

    rt.RunFrames(30);  // half a second
    // 45 degrees in half a second, so the slow spinner turns at 90 per second. The tolerance
    // leaves room for frame steps.
    EXPECT_NEAR(slow->transform()->localEulerAngles().y, 45, 1.0);
    EXPECT_EQ(slow->transform()->localPosition(), Vector3(-2, 0, 0));
    EXPECT_EQ(fast->GetComponent<Rotator>()->turnsCompleted, 0);
    rt.RunFrames(30);
    EXPECT_EQ(fast->GetComponent<Rotator>()->turnsCompleted, 1);
}

// Stage refers to Camera, which comes later in the list, so a reference cannot be resolved while
// its own object is being read. The first part of the path names a root object and the rest leads
// down from it.
TEST_F(Scenes, ReferencesCrossRootsByTheirNames) {
    Runtime rt;
    ASSERT_TRUE(SceneLoader::LoadText(R"({"objects": [
        {"name": "Stage", "components": [{"type": "TestBar", "partner": {"ref": "Camera/Rig"},
                                          "anchor": {"ref": "Camera"}}]},
        {"name": "Camera", "children": [{"name": "Rig"}]}]})",
                                      "Cross.scene.json"));
    auto* bar = rt.scene().FindObjectOfType<TestBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->partner.get(), rt.scene().Find("Rig"));
    // The same kind of path serves a Ref to a Transform: it names the object, and the field
    // receives that object's transform.
    EXPECT_EQ(bar->anchor.get(), rt.scene().Find("Camera")->transform());
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    // Written back, the references are the same root-named paths.
    const nlohmann::json written = PrefabWriter::WriteScene(rt.scene().rootObjects());
    // Roots are written in scene order, so index 0 is Stage.
    EXPECT_EQ(written["objects"][0]["components"][0]["partner"],
              nlohmann::json({{"ref", "Camera/Rig"}}));
    EXPECT_EQ(written["objects"][0]["components"][0]["anchor"],
              nlohmann::json({{"ref", "Camera"}}));
}

// First is listed before the object it points to. The probe notes in Awake whether its reference
// is set, so the flag is true only if Second's tree was created and the reference bound before
// First woke.
TEST_F(Scenes, ReferencesAreBoundBeforeAnyAwake) {
    Runtime rt;
    ASSERT_TRUE(SceneLoader::LoadText(R"({"objects": [
        {"name": "First", "components": [{"type": "TestAwakeProbe", "other": {"ref": "Second/Child"}}]},
        {"name": "Second", "children": [{"name": "Child"}]}]})",
                                      "Order.scene.json"));
    auto* probe = rt.scene().FindObjectOfType<TestAwakeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->otherBoundAtAwake);
}

// One case is valid JSON with a reference that cannot be bound, the other fails in the parser.
// Both must be refused with a single error line that names the file and the place.
TEST_F(Scenes, MalformedSceneLeavesTheRunningSceneAsItWas) {
    const struct {
        const char* file;  ///< below tests/data/broken
        // Fragments that must all occur in the one logged line, so the wording between them stays
        // free.
        std::vector<std::string> lineContains;
    } cases[] = {
        {"BadScene.scene.json",
         {"BadScene.scene.json: Stage: TestBar.partner: ", "\"Camera/Rig\""}},
        {"NumberOverflow.scene.json",
         {"NumberOverflow.scene.json: invalid JSON: line 2, column 51: ",
          "a number beyond the range of a double"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh runtime for each case, so that "Keep" is its only root object.
        Runtime rt;
        GameObject::Create("Keep");
        test::LogCapture logs(LogLevel::Warning);
        // The last argument asks for the running scene to be unloaded first. That makes this the
        // hard case: "Keep" survives only if the new scene is found good before anything is
        // removed.
        EXPECT_FALSE(SceneLoader::Load(
            std::string(RAGSWING_SOURCE_DIR "/tests/data/broken/") + c.file, true));
        const auto entries = logs.Entries();
        // Capturing starts at Warning, so one entry also means that no warning came with the
        // error.
        ASSERT_EQ(entries.size(), 1u) << logs.AllText();
        EXPECT_EQ(entries[0].level, LogLevel::Error);
        for (const std::string& part : c.lineContains)
            EXPECT_NE(entries[0].text.find(part), std::string::npos) << entries[0].text;
        // Checks both directions: the old object is still there, and nothing half-built from the
        // failed scene was left beside it.
        ASSERT_EQ(rt.scene().rootObjects().size(), 1u);
        EXPECT_EQ(rt.scene().rootObjects()[0]->name(), "Keep");
    }
}

TEST_F(Scenes, UnloadingFirstKeepsOnlyPersistentObjects) {
    Runtime rt;
    GameObject::Create("Old");
    DontDestroyOnLoad(GameObject::Create("Persistent"));
    // A scene may also be a bare array of objects, without the "objects" key around it.
    ASSERT_TRUE(SceneLoader::LoadText(R"([{"name": "New"}])", "New.scene.json", true));
    std::vector<std::string> names;
    for (GameObject* go : rt.scene().rootObjects()) names.push_back(go->name());
    // The order counts too: the persistent object keeps its place and the new scene's roots follow
    // it. "Old" must be gone.
    EXPECT_EQ(names, (std::vector<std::string>{"Persistent", "New"}));
    EXPECT_FALSE(rt.scene().Find("New")->dontDestroyOnLoad());
}

}  // namespace
