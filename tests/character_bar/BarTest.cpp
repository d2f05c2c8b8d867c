// The bar itself: its templates, the skin from the player's save, the character it creates on its
// hinge, the catch effects and guide arrow, the ranges handed to the aiming, the entry's request
// on a contact, the sliding bar, and the pendulum's target angles.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "game/character/HorizontalBarEnterMove.h"
#include "game/character/HorizontalBarManager.h"
#include "game/character/Pendulum.h"
#include "game/character/RagdollCollision.h"
#include "tests/base/LogCapture.h"
#include "tests/character_bar/BarFixture.h"

namespace bar_test {
namespace {

/// The bar's children that are bar skins (their objects are named after the skin's template).
std::vector<std::string> SkinsOn(const HorizontalBar* bar) {
    std::vector<std::string> names;
    for (const Transform* child : bar->transform()->children())
        if (child->gameObject()->name().rfind("HorizontalBar_", 0) == 0)
            names.push_back(child->gameObject()->name());
    return names;
}

TEST_F(BarTest, TheBarTemplatesHoldTheirPartsWhereTheBarFindsThem) {
    struct Case {
        const char* prefab;
        bool slides;
    };
    for (const Case& k : {Case{kBarPrefab, false}, Case{kMoveBarPrefab, true}}) {
        SCOPED_TRACE(k.prefab);
        test::LogCapture log(LogLevel::Warning);
        HorizontalBar* bar = MakeBar({0, 5, 0}, k.prefab);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << log.AllText();

        // The centre is the entry: the hinge's body, the trigger, the entry pointing back.
        Transform* centre = bar->HorizontalBarCenter();
        ASSERT_NE(centre, nullptr);
        ASSERT_NE(bar->horizontalBarEnter.get(), nullptr);
        EXPECT_EQ(bar->horizontalBarEnter->transform(), centre);
        EXPECT_EQ(bar->horizontalBarEnter->horizontalBar.get(), bar);
        EXPECT_EQ(dynamic_cast<HorizontalBarEnterMove*>(bar->horizontalBarEnter.get()) != nullptr,
                  k.slides);
        const auto* body = centre->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        const auto* trigger = centre->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // The swing frame: the rod along the bar's right axis, thrown along its forward axis.
        EXPECT_LT(Vector3::Distance(centre->right(), Vector3::right), 1e-6f);
        EXPECT_LT(Vector3::Distance(centre->forward(), Vector3::forward), 1e-6f);

        // The placeholder skin, the arrow and the effects, all at rest.
        ASSERT_NE(bar->mesh.get(), nullptr);
        EXPECT_FALSE(bar->mesh->GetComponentsInChildren<MeshRenderer>().empty());
        ASSERT_NE(bar->nextGuideArrow.get(), nullptr);
        EXPECT_FALSE(bar->nextGuideArrow->activeSelf());
        ASSERT_NE(bar->particleSystem.get(), nullptr);
        EXPECT_FALSE(bar->particleSystem->gameObject()->activeSelf());
        ASSERT_FALSE(bar->emojis.empty());
        for (const Ref<ParticleSystem>& emoji : bar->emojis) {
            ASSERT_NE(emoji.get(), nullptr);
            EXPECT_FALSE(emoji->gameObject()->activeSelf());
        }
        EXPECT_FALSE(bar->OnCharacter());
        DestroyImmediate(bar->gameObject());
    }
}

TEST_F(BarTest, InitializeShowsTheSavedSkinWhereThePlaceholderStood) {
    ui::Sprite::RegisterLoader();
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    // A stage that tilted and lifted its bar's skin: every new skin keeps that place.
    bar->mesh->transform()->SetLocalPosition({0, 0.1f, 0});
    bar->mesh->transform()->SetLocalEulerAngles({0, 0, 10});
    bar->horizontalBarEnter->horizontalBar = nullptr;
    struct Case {
        int skin;  ///< the save's current bar skin
        const char* name;
    };
    const Case cases[] = {
        {4, "HorizontalBar_Ice"}, {0, "HorizontalBar_Steel"}, {7, "HorizontalBar_Rainbow"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UserDataManager::instance()->SetCurrentHorizontalBarType(k.skin);
        bar->Initialize();
        EXPECT_EQ(bar->horizontalBarEnter->horizontalBar.get(), bar);
        ASSERT_NE(bar->mesh.get(), nullptr);
        EXPECT_EQ(bar->mesh->name(), k.name);
        EXPECT_EQ(bar->mesh->transform()->parent(), bar->transform());
        EXPECT_LT(Vector3::Distance(bar->mesh->transform()->localPosition(), {0, 0.1f, 0}), 1e-5f);
        EXPECT_LT(Vector3::Distance(bar->mesh->transform()->localEulerAngles(), {0, 0, 10}), 1e-3f);
        Step();  // the old skin goes at the end of the frame
        EXPECT_EQ(SkinsOn(bar), std::vector<std::string>{k.name});
        // The manager's lookups name the same skin and its picture.
        GameObject* managed = HorizontalBarManager::instance()->GetHorizontalBar(bar->transform());
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(managed->name(), k.name);
        DestroyImmediate(managed);
        EXPECT_NE(HorizontalBarManager::instance()->GetHorizontalBarImage(k.name), nullptr);
    }

    // A skin number the table lacks: logged, and the skin shown stays.
    test::LogCapture log(LogLevel::Error);
    UserDataManager::instance()->SetCurrentHorizontalBarType(99);
    bar->Initialize();
    Step();
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"Prefabs/HorizontalBar/"})) << log.AllText();
    EXPECT_EQ(SkinsOn(bar), std::vector<std::string>{"HorizontalBar_Rainbow"});
}

TEST_F(BarTest, GenerateCharacterHangsTheChosenCharacterOnTheEntrysBody) {
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    const Rigidbody* entryBody = bar->horizontalBarEnter->GetComponent<Rigidbody>();
    Ref<GameObject> previous;
    for (int no = 0; no < DataManager::instance()->CharacterCount(); ++no) {
        const std::string name = DataManager::instance()->GetCharacterData(no).prefabName;
        SCOPED_TRACE(name);
        UserDataManager::instance()->SetCurrentChacterType(no);
        CharacterController* c = bar->GenerateCharacter(nullptr);
        ASSERT_NE(c, nullptr);
        GameObject* go = c->gameObject();
        EXPECT_EQ(go->name(), name);
        EXPECT_EQ(bar->character.get(), go);
        EXPECT_TRUE(bar->OnCharacter());
        EXPECT_EQ(go->transform()->parent(), bar->transform());
        EXPECT_LT(Vector3::Distance(go->transform()->localPosition(), {0, -kRadius, 0}), 1e-5f);
        EXPECT_EQ(go->GetComponent<HingeJoint>()->connectedBody(), entryBody);
        // The controller found its parts and set the ragdoll up: the hip is the tracking
        // target, every part's watch ends the guided flight, the arms hang on.
        EXPECT_FLOAT_EQ(c->power, 15);
        EXPECT_EQ(c->Tracking()->target.get(), Hip(c)->transform());
        ASSERT_EQ(c->RagdollController()->ragdollCollisions.size(), 11u);
        for (const Ref<RagdollCollision>& watch : c->RagdollController()->ragdollCollisions)
            EXPECT_TRUE(watch->enabled() && watch->contactAction);
        ASSERT_NE(c->RollbackPose(), nullptr);
        EXPECT_FALSE(c->RollbackPose()->transforms.empty());
        ASSERT_NE(c->grabController.get(), nullptr);
        const Transform* leftShoulder =
            c->RagdollController()->GetRagdollRigidbody(BodyPart::LeftArm)->transform()->parent();
        EXPECT_LT(Vector3::Distance(leftShoulder->localEulerAngles(),
                                    c->grabController->leftShoulderArams[3]),
                  1e-3f);
        // The character it replaced left the world at once.
        if (previous) {
            EXPECT_FALSE(previous->activeSelf());
        }
        previous = go;
        Step();
        EXPECT_EQ(bar->GetComponentsInChildren<CharacterController>(true).size(), 1u);
    }

    // A stage's own character: a copy of it, on the same hinge.
    GameObject* own = Resources::LoadPrefabRoot("Prefabs/Character/Character_Robot");
    ASSERT_NE(own, nullptr);
    UserDataManager::instance()->SetCurrentChacterType(0);
    CharacterController* c = bar->GenerateCharacter(own);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject()->name(), "Character_Robot");
    EXPECT_NE(c->gameObject(), own);
    EXPECT_EQ(c->GetComponent<HingeJoint>()->connectedBody(), entryBody);
}

TEST_F(BarTest, ABrokenCharacterTemplateIsLoggedAndHangsNothing) {
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    // Character templates that lost their parts.
    const auto bare = PrefabLoader::LoadText(R"({"name": "Bare"})", "Bare.prefab.json");
    const auto noRagdoll = PrefabLoader::LoadText(
        R"({"name": "NoRagdoll", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint"},
            {"type": "Tracking"}, {"type": "CharacterController"}]})",
        "NoRagdoll.prefab.json");
    ASSERT_TRUE(bare && noRagdoll);
    struct Case {
        GameObject* templ;
        const char* logged;
        bool controller;
    };
    const Case cases[] = {{bare->root(), "hangs from nothing", false},
                          {noRagdoll->root(), "lacks its RagdollController", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.templ->name());
        test::LogCapture log(LogLevel::Error);
        CharacterController* c = bar->GenerateCharacter(k.templ);
        EXPECT_TRUE(log.Has(LogLevel::Error, {k.logged})) << log.AllText();
        EXPECT_EQ(c != nullptr, k.controller);
        if (c) {
            c->FullSpeed = true;
            c->FlyStart([] { ADD_FAILURE() << "a character without a ragdoll flew"; });
            Step(60);
            EXPECT_FALSE(c->Fly);
        }
        Step(2);
    }
}

TEST_F(BarTest, EffectOnShowsTheCatchAndOneEmojiAndClearSwitchesThemAllOff) {
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    bar->Clear(false);  // nothing on: still fine
    std::set<size_t> shown;
    for (int round = 0; round < 60; ++round) {
        bar->EffectON();
        EXPECT_TRUE(bar->particleSystem->gameObject()->activeSelf());
        int on = 0;
        for (size_t i = 0; i < bar->emojis.size(); ++i)
            if (bar->emojis[i]->gameObject()->activeSelf()) ++on, shown.insert(i);
        ASSERT_EQ(on, 1) << round;
        bar->Clear(round % 2 == 0);
        EXPECT_FALSE(bar->particleSystem->gameObject()->activeSelf());
        for (const Ref<ParticleSystem>& emoji : bar->emojis)
            EXPECT_FALSE(emoji->gameObject()->activeSelf());
    }
    EXPECT_EQ(shown.size(), bar->emojis.size());  // every emoji comes up now and then

    // Switching the catch effect on plays it.
    bar->EffectON();
    EXPECT_TRUE(bar->particleSystem->isPlaying());

    // A template that lost its emojis: logged, the catch effect still shows.
    bar->Clear(false);
    bar->emojis.clear();
    test::LogCapture log(LogLevel::Error);
    bar->EffectON();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"HorizontalBar", "emoji"})) << log.AllText();
    EXPECT_TRUE(bar->particleSystem->gameObject()->activeSelf());
}

TEST_F(BarTest, TheGuideArrowShowsAndHidesAndABarWithoutOneIgnoresIt) {
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    bar->SetNextGuideArrow(true);
    EXPECT_TRUE(bar->nextGuideArrow->activeSelf());
    bar->SetNextGuideArrow(false);
    EXPECT_FALSE(bar->nextGuideArrow->activeSelf());
    bar->nextGuideArrow = nullptr;
    bar->SetNextGuideArrow(true);  // nothing to show, nothing to fail
}

TEST_F(BarTest, ParabolaSettingHandsTheBarsRangesToTheAimingInOrder) {
    HorizontalBar* bar = MakeBar({0, 5, 0});
    ASSERT_NE(bar, nullptr);
    bar->ParabolaSetting();  // the template's: the default ranges
    bar->minWidth = 1, bar->maxWidth = 2, bar->widthStep = 3;
    bar->minHeight = 4, bar->maxHeight = 5, bar->heightStep = 6;
    bar->ParabolaSetting();
    ASSERT_EQ(handedRanges.size(), 2u);
    EXPECT_EQ(handedRanges[0], (std::array<float, 6>{0.5f, 20, 0.15f, -5, 15, 0.05f}));
    EXPECT_EQ(handedRanges[1], (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    // With the default scales a drag of 100 pixels asks for a throw of 15 units and an arc of 5.
    EXPECT_FLOAT_EQ(100 * handedRanges[0][2], 15);
    EXPECT_FLOAT_EQ(100 * handedRanges[0][5], 5);

    TrajectoryHooks::Current().ParabolaSetting = {};
    test::LogCapture log(LogLevel::Error);
    bar->ParabolaSetting();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(handedRanges.size(), 2u);
}

/// A "Player" body part touching a bar's entry, outside any physics: the hook as the engine
/// calls it.
class EntryRequest : public BarTest {
protected:
    void Begin() {
        bar = MakeBar({0, 5, 0}, kMoveBarPrefab);
        ASSERT_NE(bar, nullptr);
        bar->enterDelay = 0.75f;
        entry = dynamic_cast<HorizontalBarEnterMove*>(bar->horizontalBarEnter.get());
        ASSERT_NE(entry, nullptr);
        part = GameObject::Create("Part");
        part->SetTag("Player");
        partCollider = part->AddComponent<SphereCollider>();
        wall = GameObject::Create("Wall");
        wall->SetTag("Wall");
        wallCollider = wall->AddComponent<SphereCollider>();
    }
    HorizontalBar* bar = nullptr;
    HorizontalBarEnterMove* entry = nullptr;
    GameObject* part = nullptr;
    GameObject* wall = nullptr;
    Collider* partCollider = nullptr;
    Collider* wallCollider = nullptr;
};

TEST_F(EntryRequest, AsksItsOwnerForEveryPlayerContactAndActsOnlyWhenTheBarIsTaken) {
    struct Case {
        const char* name;
        bool player;  ///< the contact is a body part
        bool taken;   ///< what the owner answers
        int asked;
        bool moves;
    };
    const Case cases[] = {
        {"taken", true, true, 1, true},
        {"refused", true, false, 1, false},
        {"not a body part", false, true, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Begin();
        int asked = 0;
        entry->SetHorizontalBarEnter([&](HorizontalBar* b, float delay) {
            ++asked;
            EXPECT_EQ(b, bar);
            EXPECT_FLOAT_EQ(delay, 0.75f);
            return k.taken;
        });
        entry->OnTriggerEnter(k.player ? partCollider : wallCollider);
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(entry->action, k.moves);
    }
}

TEST_F(EntryRequest, WithoutAnOwnerTheEntryTakesNothingAndSaysSoOnce) {
    Begin();
    entry->SetHorizontalBarEnter({});
    test::LogCapture log(LogLevel::Warning);
    for (int i = 0; i < 5; ++i) entry->OnTriggerEnter(partCollider);
    EXPECT_FALSE(entry->action);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.AllText();
    EXPECT_TRUE(log.Has(LogLevel::Warning, {"HorizontalBarEnter", "HorizontalBarCenter"}));
}

TEST_F(BarTest, ASlidingBarCarriesItsCharacterAlongAndANewAttemptPutsItBack) {
    const Vector3 start{0, 10, 0}, dest{0, 12, 4};
    HorizontalBar* bar = MakeBar(start, kMoveBarPrefab);
    ASSERT_NE(bar, nullptr);
    auto* entry = dynamic_cast<HorizontalBarEnterMove*>(bar->horizontalBarEnter.get());
    ASSERT_NE(entry, nullptr);
    entry->startPosition = start;
    entry->destPosition = dest;
    entry->moveTime = 1;
    entry->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    CharacterController* c = Hang(bar);
    ASSERT_NE(c, nullptr);
    Step(10);

    // The character hangs on through the move: it sways as the bar pulls it along, and its
    // hinge gives while the bar moves (by less than a tenth) and closes again once it stops.
    auto hinge = [&] {
        return Vector3::Distance(c->transform()->position(),
                                 bar->HorizontalBarCenter()->position());
    };
    entry->BarAction();
    for (int i = 0; i < 25; ++i) {  // half the move
        Step();
        ASSERT_NEAR(hinge(), kRadius, 0.1f * kRadius) << i;
    }
    EXPECT_TRUE(entry->action);
    EXPECT_LT(Vector3::Distance(bar->transform()->position(), Vector3::Lerp(start, dest, 0.5f)),
              1e-4f);
    Step(26);  // the rest (the seconds counted in steps may fall a hair short of 1)
    EXPECT_FALSE(entry->action);
    EXPECT_EQ(bar->transform()->position(), dest);
    for (int i = 0; i < 50; ++i) {
        Step();
        ASSERT_NEAR(hinge(), kRadius, 0.1f * kRadius) << i;
    }
    EXPECT_NEAR(hinge(), kRadius, 0.01f * kRadius);

    // An attempt continued after a rewarded retry leaves the bar where it went; a new one puts it
    // back, also in the middle of a move.
    entry->Clear(true);
    EXPECT_EQ(bar->transform()->position(), dest);
    entry->BarAction();
    Step(10);
    entry->Clear(false);
    EXPECT_FALSE(entry->action);
    EXPECT_EQ(entry->curTime, 0);
    EXPECT_EQ(bar->transform()->position(), start);
    Step(5);
    EXPECT_EQ(bar->transform()->position(), start);
}

TEST_F(BarTest, ASlideOfNoLengthPutsTheBarAtItsEndOnTheFirstStep) {
    HorizontalBar* bar = MakeBar({0, 10, 0}, kMoveBarPrefab);
    ASSERT_NE(bar, nullptr);
    auto* entry = dynamic_cast<HorizontalBarEnterMove*>(bar->horizontalBarEnter.get());
    entry->startPosition = {0, 10, 0};
    entry->destPosition = {0, 10, 3};
    entry->moveTime = 0;
    entry->BarAction();
    Step();
    EXPECT_FALSE(entry->action);
    EXPECT_EQ(bar->transform()->position(), Vector3(0, 10, 3));
}

TEST_F(BarTest, ThePendulumTargetsSeventyDegreesMorePerPhaseUpToFullSpeed) {
    GameObject* go = GameObject::Create("Pendulum");
    auto* pendulum = go->AddComponent<Pendulum>();
    EXPECT_FLOAT_EQ(pendulum->Ratio(), 1);
    const struct {
        CharacterStep step;
        float angle;
    } expected[] = {{CharacterStep::Touch01, 70},   {CharacterStep::Touch02, 140},
                    {CharacterStep::Touch03, 210},  {CharacterStep::TouchFullSpeed, 280},
                    {CharacterStep::TouchFly, 280}, {static_cast<CharacterStep>(6), 280}};
    for (const auto& e : expected) {
        pendulum->AddForce();
        EXPECT_EQ(pendulum->characterStep, e.step);
        EXPECT_FLOAT_EQ(pendulum->angle, e.angle);
    }
    pendulum->time = Mathf::PI / (2 * pendulum->speed);  // a quarter period on
    EXPECT_NEAR(pendulum->Ratio(), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace bar_test
