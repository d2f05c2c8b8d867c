// The player's trail effect on the character: every row of the shipped trail table attaches its
// trails and effects to the body points its columns name ("NONE" leaves a point empty), a new
// character wears the player's current choice, a new choice replaces the old set, the end of a
// flight switches it off, and what a character or a row lacks is skipped (a missing template is
// logged naming the table, the row and the column).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/storage/Preferences.h"
#include "game/character/CharacterController.h"
#include "game/character/EffectController.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;

namespace {

class TrailEffectTest : public testing::Test {
protected:
    TrailEffectTest() {
        PhysicsSystem::Install(runtime_);
        RegisterSceneLoaders();
        PlayerPrefs::Install(std::make_unique<MemoryPreferences>());
        DataManager::instance()->Load([] {});
    }

    EffectController* Spawn() {
        GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic");
        return Instantiate(templ)->GetComponent<EffectController>();
    }

    /// The names of the objects attached under body point `i`, in creation order.
    static std::vector<std::string> AttachedAt(const EffectController* c, size_t i) {
        std::vector<std::string> names;
        for (const auto& effect : c->trailEffects)
            if (effect && effect->transform()->parent() == c->effectParts[i].get())
                names.push_back(effect->name());
        return names;
    }

    Runtime runtime_;
};

TEST_F(TrailEffectTest, EveryRowAttachesItsNamesToTheirBodyPointsAndNoneLeavesAPointEmpty) {
    const DataManager* data = DataManager::instance();
    ASSERT_GE(data->TrailEffectCount(), 6);
    EffectController* character = Spawn();
    ASSERT_EQ(character->effectParts.size(), 9u);
    for (int no = 0; no < data->TrailEffectCount(); ++no) {
        SCOPED_TRACE(testing::Message() << "row " << no);
        const TrailEffectData& row = data->GetTrailEffectData(no);
        character->EffectActive(no);
        size_t expected = 0;
        for (size_t i = 0; i < 9; ++i) {
            std::vector<std::string> want;
            if (i < 4 && row.trailDatas[i] != "NONE") want.push_back(row.trailDatas[i]);
            if (row.effectDatas[i] != "NONE") want.push_back(row.effectDatas[i]);
            expected += want.size();
            EXPECT_EQ(AttachedAt(character, i), want) << "body point " << i;
        }
        EXPECT_EQ(character->trailEffects.size(), expected);
        for (const auto& effect : character->trailEffects) {
            ASSERT_TRUE(effect);
            EXPECT_TRUE(effect->activeInHierarchy());
        }
    }
    // Row 0 names nothing at all: the last set is gone and nothing replaces it.
    const std::vector<Ref<GameObject>> before = character->trailEffects;
    character->EffectActive(0);
    EXPECT_TRUE(character->trailEffects.empty());
    for (const auto& old : before)
        if (old) {
            EXPECT_TRUE(old->IsDestroyPending());
        }
}

TEST_F(TrailEffectTest, ANewCharacterWearsThePlayersTrailAndANewChoiceRebuildsTheSet) {
    UserDataManager::instance()->SetCurrentTraillEffectType(5);
    EffectController* character = Spawn();
    const size_t count = character->trailEffects.size();
    EXPECT_EQ(count, 6u) << "four lightning trails, two electric effects";
    const std::vector<Ref<GameObject>> first = character->trailEffects;

    character->EffectActive(5);  // the same choice again: made anew
    runtime_.Tick(0.02f);
    EXPECT_EQ(character->trailEffects.size(), count);
    for (const auto& old : first) EXPECT_FALSE(old) << "the old set is destroyed";

    character->EffectActive(false);  // the end of a flight
    for (const auto& effect : character->trailEffects) EXPECT_FALSE(effect->activeSelf());
    character->EffectActive(true);
    for (const auto& effect : character->trailEffects) EXPECT_TRUE(effect->activeSelf());
}

TEST_F(TrailEffectTest, FewerBodyPointsSkipTheRestAndEffectsKeepTheirSizeOnAScaledPoint) {
    EffectController* character = Spawn();
    character->effectParts.resize(5);
    character->effectParts[4]->SetLocalScale({2, 2, 2});
    TrailEffectData row;
    row.trailDatas.fill("Trail_White");
    row.effectDatas.fill("Effect_Sparkle");
    character->EffectActive(row, 9);
    EXPECT_EQ(character->trailEffects.size(), 4u + 5u);
    const std::vector<std::string> hip = AttachedAt(character, 4);
    ASSERT_EQ(hip.size(), 1u);
    for (const auto& effect : character->trailEffects)
        if (effect->transform()->parent() == character->effectParts[4].get()) {
            EXPECT_TRUE(mathtest::Near(effect->transform()->localScale(), {0.5f, 0.5f, 0.5f}));
        }
    EXPECT_EQ(character->GetEffectPart(EffectPart::Chest), nullptr);
    EXPECT_EQ(character->GetEffectPart(EffectPart::Head), nullptr);
    EXPECT_NE(character->GetEffectPart(EffectPart::Hip), nullptr);
}

TEST_F(TrailEffectTest, AMissingTemplateIsLoggedAndTheRestOfTheRowIsAttached) {
    test::LogCapture logs(LogLevel::Warning);
    EffectController* character = Spawn();
    TrailEffectData row;
    row.trailDatas = {"Trail_White", "Trail_Nowhere", "NONE", "NONE"};
    row.effectDatas.fill("NONE");
    row.effectDatas[8] = "Effect_Halo";
    character->EffectActive(row, 7);
    EXPECT_EQ(character->trailEffects.size(), 2u);
    EXPECT_TRUE(logs.Has(LogLevel::Error,
                         {"Table_TrailEffect.csv", "row 7", "RightFootTrail", "Trail_Nowhere"}))
        << logs.AllText();
}

}  // namespace
