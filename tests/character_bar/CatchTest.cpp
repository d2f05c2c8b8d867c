// A catch: a flying character's body part enters another bar's trigger, the bar asks its owner,
// the owner (here a stand-in doing what the stage does) takes the bar once, re-creates the
// character there where the old one arrived and starts its swing, and settles the aim after the
// bar's delay, a wait that belongs to the new character.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/base/Delay.h"
#include "tests/character_bar/BarFixture.h"

namespace bar_test {
namespace {

/// The stage's side of a catch.
class StageStandIn {
public:
    /// The character starts on `first`; every bar of `bars` asks this stand-in.
    void Begin(HorizontalBar* first, std::initializer_list<HorizontalBar*> bars) {
        for (HorizontalBar* bar : bars)
            bar->horizontalBarEnter->SetHorizontalBarEnter(
                [this](HorizontalBar* b, float delay) { return HorizontalBarEnter(b, delay); });
        current = first;
        character = first->GenerateCharacter(nullptr);
        TellFrame(character, first);
    }

    bool HorizontalBarEnter(HorizontalBar* bar, float delay) {
        ++asked;
        if (bar == current) return false;
        ++taken;
        const Vector3 hip = Hip(character)->transform()->position();
        current = bar;
        GameObject* old = character->gameObject();
        if (switchOffOld) old->SetActive(false);
        Destroy(old);
        character = bar->GenerateCharacter(nullptr);

        // Where the old one arrived: at its hip's angle about the new bar, 2.5 from the axis,
        // turned with it.
        const Transform* centre = bar->HorizontalBarCenter();
        const Vector3 c = centre->position(), d = -centre->up(), f = centre->forward(),
                      r = centre->right();
        caughtAt = Function::GetAngle(hip, c, d, f);
        Transform* root = character->transform();
        root->SetPosition(c +
                          Function::GetRotateVector(-180 - caughtAt, r, d).normalized() * -kRadius);
        root->Rotate(Vector3::right, -caughtAt, Space::Self);
        character->OtherHorizontalBar();
        character->FullSpeed = true;

        // The settle: the new bar's frame for the aim, after the bar's delay.
        CharacterController* caught = character.get();
        auto settle = [this, caught, bar] {
            TellFrame(caught, bar);
            ++settled;
            settledAt = Time::time();
        };
        if (delay > 0)
            StartDelay(*bar, delay, settle, caught);
        else
            settle();
        return true;
    }

    HorizontalBar* current = nullptr;
    Ref<CharacterController> character;
    bool switchOffOld = true;  ///< the old character leaves the world at once
    int asked = 0, taken = 0, settled = 0;
    float caughtAt = 0;   ///< degrees
    float settledAt = 0;  ///< game seconds
};

TEST_F(BarTest, ASecondBarCatchesTheFlyingCharacterOnceAndItSwingsAgainThere) {
    for (bool switchOffOld : {true, false}) {
        SCOPED_TRACE(switchOffOld ? "the old character switched off at once"
                                  : "the old character destroyed at the end of the frame");
        HorizontalBar* first = MakeBar({0, 8, 0});
        HorizontalBar* second = MakeBar({0, 8, 5});
        ASSERT_TRUE(first && second);
        StageStandIn stage;
        stage.switchOffOld = switchOffOld;
        stage.Begin(first, {first, second});
        Ref<CharacterController> thrown = stage.character;

        // A throw whose top passes just under the second bar's rod.
        launchPosition = LaunchPointOf(first);
        const Vector3 top = second->HorizontalBarCenter()->position() + Vector3{0, -0.2f, 0};
        Vector3 landing = launchPosition + (top - launchPosition) * 2;
        landing.y = launchPosition.y;
        perfectSpeed = Function::CalculatePerfectSpeed(launchPosition, top, landing);
        thrown->FullSpeed = true;
        thrown->FlyStart([] {});
        for (int frames = 0; stage.taken == 0 && frames < 200; ++frames) Step();
        ASSERT_EQ(stage.taken, 1);

        // Taken once, however many parts touch; the thrown character is gone.
        CharacterController* caught = stage.character.get();
        ASSERT_NE(caught, nullptr);
        EXPECT_NE(caught, thrown.get());
        Step();
        EXPECT_FALSE(thrown);
        EXPECT_FALSE(first->OnCharacter());
        EXPECT_EQ(second->character.get(), caught->gameObject());
        EXPECT_EQ(caught->transform()->parent(), second->transform());
        EXPECT_EQ(caught->GetComponent<HingeJoint>()->connectedBody(),
                  second->horizontalBarEnter->GetComponent<Rigidbody>());
        EXPECT_EQ(FindObjectsOfType<CharacterController>().size(), 1u);
        EXPECT_EQ(stage.settled, 1);

        // It hangs where the old one arrived and swings on from there at full speed, its own
        // body parts in the bar's trigger asking in vain.
        EXPECT_FALSE(caught->Fly);
        EXPECT_TRUE(caught->FullSpeed);
        float previous = AngleOf(caught), turned = 0;
        EXPECT_NEAR(previous, stage.caughtAt, 8.0f);
        for (int i = 0; i < 40; ++i) {
            Step();
            float d = AngleOf(caught) - previous;
            turned += d < 0 ? d + 360 : d;
            previous = AngleOf(caught);
        }
        const float expected = 40 * caught->power * kStep / kRadius * Mathf::Rad2Deg;
        EXPECT_NEAR(turned, expected, 0.06f * expected);
        EXPECT_EQ(stage.taken, 1);
        EXPECT_GE(stage.asked, 1);

        DestroyImmediate(first->gameObject());
        DestroyImmediate(second->gameObject());
        Step();
    }
}

TEST_F(BarTest, TheAimSettlesAfterTheBarsDelayUnlessTheCharacterWentFirst) {
    struct Case {
        const char* name;
        float delay;            ///< the catching bar's EnterDelay, seconds
        int replaceAfterSteps;  ///< a new attempt replaces the character then; 0: never
        bool settles;
    };
    const Case cases[] = {
        {"at once", 0, 0, true},
        {"after half a second", 0.5f, 0, true},
        {"the character replaced first", 0.5f, 10, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HorizontalBar* first = MakeBar({0, 8, 0});
        HorizontalBar* second = MakeBar({0, 8, 5});
        second->enterDelay = k.delay;
        StageStandIn stage;
        stage.Begin(first, {first, second});
        // A body part of the flying character touches the second bar.
        second->horizontalBarEnter->OnTriggerEnter(Hip(stage.character)->GetComponent<Collider>());
        ASSERT_EQ(stage.taken, 1);
        const float caughtAt = Time::time();
        for (int step = 1; step <= 60; ++step) {
            if (step == k.replaceAfterSteps) second->GenerateCharacter(nullptr);
            Step();
        }
        EXPECT_EQ(stage.settled, k.settles ? 1 : 0);
        if (k.settles) {
            EXPECT_NEAR(stage.settledAt - caughtAt, k.delay, kStep * 1.01f);
        }
        DestroyImmediate(first->gameObject());
        DestroyImmediate(second->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace bar_test
