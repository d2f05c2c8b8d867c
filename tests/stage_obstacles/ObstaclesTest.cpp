// The obstacles' contact bookkeeping and reactions: one reaction per touch however many body
// parts touch at once, a new one only after the reacting part has left, Clear forgetting a touch
// in progress, and what each class does on the character's first contact (yellow blood at the
// contact point, fire on the body, a push, or nothing).

#include <functional>
#include <string>
#include <vector>

#include "game/stage/FireBall.h"
#include "game/stage/Obstacle.h"
#include "game/stage/Obstacle_Falling.h"
#include "game/stage/Obstacle_FireBall.h"
#include "game/stage/Obstacle_FireballCircle.h"
#include "game/stage/Obstacle_MoveDirection.h"
#include "game/stage/Obstacle_MoveDirectionGroup.h"
#include "game/stage/Obstacle_MovePosition.h"
#include "game/stage/Obstacle_MovePositionCircle.h"
#include "game/stage/Obstacle_Spike.h"
#include "game/stage/Spike.h"
#include "game/stage/Train.h"
#include "tests/stage_obstacles/ObstacleFixture.h"

namespace {

using namespace obstacle_test;

// ---- One reaction per touch ---------------------------------------------------------------------

/// A spike at the origin and two body parts beside it, pushed in together.
class SpikeTouch : public ObstacleTest {
protected:
    // The base constructor has already installed physics and the effect templates, so objects can
    // be built here. The spike is a 1 x 1 x 1 box whose left face lies at x = -0.5; the parts,
    // spheres of radius 0.25, start at x = -2 and reach only to -1.75, so nothing touches yet.
    SpikeTouch() : spike_(Make<Spike>({0, 0, 0})) {
        left_ = Part("Hand_L", {-2, 0.2f, 0});
        right_ = Part("Hand_R", {-2, -0.2f, 0});
    }
    // At x = -0.6 the sphere reaches to x = -0.35, which is 0.15 inside the spike's face at -0.5.
    // The contact shows only once physics steps, so each move is followed by Step before anything
    // is checked.
    static void Into(GameObject* part, float y) { part->transform()->SetPosition({-0.6f, y, 0}); }
    static void Away(GameObject* part) { part->transform()->SetPosition({-4, 0, 0}); }

    Spike* spike_;
    GameObject* left_;
    GameObject* right_;
};

TEST_F(SpikeTouch, TwoPartsAtOnceSplashOnceAndTheNextSplashWaitsForTheReactingPartToLeave) {
    Into(left_, 0.2f);
    Into(right_, -0.2f);
    Step(2);
    EXPECT_TRUE(spike_->use);
    // Both parts overlap the spike, yet only the one that reacted is listed; the list is how the
    // test learns which part that was.
    ASSERT_EQ(spike_->colliderList.size(), 1u);
    // Spawned effects last 10 s, longer than the test, so this count is a running total of
    // splashes: 1 here, and 2 at the end means exactly one more.
    EXPECT_EQ(Active<Blood>(), 1);

    // Which of the two reacted is the physics' business; the other one leaving changes nothing.
    const bool leftReacted = spike_->colliderList[0].get() == left_->GetComponent<Collider>();
    GameObject* reacted = leftReacted ? left_ : right_;
    GameObject* other = leftReacted ? right_ : left_;
    Away(other);
    Step(2);
    Into(other, 0);
    Step(2);
    EXPECT_TRUE(spike_->use);
    EXPECT_EQ(Active<Blood>(), 1) << "the reacting part is still on the spike";

    Away(reacted);
    // The other part was put back on the spike above, so it has to leave too; otherwise its return
    // below would not be a new touch.
    Away(other);
    Step(2);
    EXPECT_FALSE(spike_->use);
    EXPECT_TRUE(spike_->colliderList.empty());
    Into(other, 0);
    Step(2);
    EXPECT_EQ(Active<Blood>(), 2) << "a new touch after the reacting part left";
}

TEST_F(SpikeTouch, ClearForgetsATouchInProgressSoTheNextAttemptReactsAgain) {
    Into(left_, 0);
    Step(2);
    ASSERT_EQ(Active<Blood>(), 1);
    spike_->Clear();  // the stage, at a new attempt
    EXPECT_FALSE(spike_->use);
    // No step runs between Clear and this move, so the old touch is dropped by Clear alone and not
    // by the part leaving. The second splash then has to come from the right hand.
    Away(left_);
    Into(right_, 0);
    Step(2);
    EXPECT_EQ(Active<Blood>(), 2);
}

TEST_F(SpikeTouch, OnlyTheCharacterTouches) {
    // Placed at the same depth as Into puts a hand, so the tag is the only thing that can keep the
    // spike from reacting.
    GameObject* crate = Part("Crate", {-0.6f, 0, 0}, "Untagged");
    Step(2);
    EXPECT_FALSE(spike_->use);
    EXPECT_EQ(Active<Blood>(), 0);
    Destroy(crate);
    // A body part destroyed while touching (the character re-created on a bar) has left.
    Into(left_, 0);
    Step(2);
    ASSERT_TRUE(spike_->use);
    // The part goes without ever moving off the spike, so the touch has to end through its
    // destruction. left_ must not be used after this.
    DestroyImmediate(left_);
    Step(2);
    EXPECT_FALSE(spike_->use);
}

TEST_F(SpikeTouch, TheBloodSplashesWhereThePartHit) {
    Into(left_, 0);
    Step(2);
    std::vector<Blood*> blood = FindObjectsOfType<Blood>();
    ASSERT_EQ(blood.size(), 1u);
    const Vector3 at = blood[0]->transform()->position();
    // The tolerance is tight enough to rule out the spike's own centre at x = 0 and the sphere's
    // deepest point at x = -0.35.
    EXPECT_NEAR(at.x, -0.5f, 0.1f) << "on the spike's face the part came from";
    EXPECT_NEAR(at.y, 0, 0.3f);
}

// ---- Each class's reaction ----------------------------------------------------------------------

enum class Reaction { None, Blood, Fire, Push };

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The obstacle is built through a function because the cases are listed before any
// fixture, and so any runtime, exists.
struct ReactionCase {
    std::string name;
    Reaction reaction;
    /// Builds the obstacle, a 6 x 1 x 6 block with its top at y = 0, standing still.
    std::function<Obstacle*(ObstacleTest&)> make;
};

void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

class ObstacleReaction : public ObstacleTest, public testing::WithParamInterface<ReactionCase> {
public:
    // Public because the case lambdas outside the class call it. T must be named at each call,
    // since it cannot be deduced from a lambda passed as a std::function. The centre at y = -0.5
    // with height 1 puts the top at y = 0.
    template <class T>
    static Obstacle* Block(std::function<void(T&)> setup = [](T&) {}) {
        return Make<T>({0, -0.5f, 0}, setup, nullptr, {6, 1, 6});
    }
    /// A moving obstacle whose path stays where it is.
    template <class T>
    static Obstacle* StillMover() {
        // The test runs at most 176 steps of 0.02 s, 3.52 s in all, which is under 4 percent of
        // this period.
        return Block<T>([](T& o) { o.animationTime = 100; });
    }
};

TEST_P(ObstacleReaction, TheCharactersFirstContactReactsOnce) {
    const ReactionCase& c = GetParam();
    Obstacle* obstacle = c.make(*this);
    GameObject* character = FallingCharacter({0, 4.5f, 0});
    ASSERT_NE(character, nullptr);
    // Every class has to set use on contact, even those with no reaction. Stepping one at a time
    // stops the loop on the very step of the first contact; the limit of 150 steps is 3 s.
    for (int i = 0; i < 150 && !obstacle->use; ++i) Step();
    ASSERT_TRUE(obstacle->use) << "the character never landed on it";
    Rigidbody* hip = Hip(character);
    // Copied before the body settles, because the later steps change the hip's velocity and the
    // push could no longer be compared exactly.
    const Vector3 hipVelocity = hip->velocity();
    Step(25);  // the body settles on it, part after part

    EXPECT_EQ(Active<Blood>(), c.reaction == Reaction::Blood ? 1 : 0);
    EXPECT_EQ(Active<Fire>(), c.reaction == Reaction::Fire ? 1 : 0);
    if (c.reaction == Reaction::Fire) {
        EXPECT_NE(hip->gameObject()->GetComponentInChildren<Fire>(), nullptr)
            << "the flames go with the flying body (the character has no skinned mesh)";
    }
    // The same vector the Train case sets as its velocity; the two must be changed together.
    const Vector3 push = Vector3{3, 1, 0} * CharacterController::ADD_FORCE_RATIO;
    if (c.reaction == Reaction::Push) {
        EXPECT_LT(Vector3::Distance(hipVelocity, push), 1e-3f);
    } else {
        // The hip is already falling when it lands, so its speed is bounded rather than expected
        // to be zero.
        EXPECT_LT(hipVelocity.magnitude(), 8) << "no push";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, ObstacleReaction,
    testing::Values(
        ReactionCase{"Obstacle", Reaction::None,
                     [](ObstacleTest&) { return ObstacleReaction::Block<Obstacle>(); }},
        ReactionCase{
            "Obstacle_MoveDirection", Reaction::None,
            [](ObstacleTest&) { return ObstacleReaction::StillMover<Obstacle_MoveDirection>(); }},
        ReactionCase{"Obstacle_MoveDirectionGroup", Reaction::None,
                     [](ObstacleTest&) {
                         return ObstacleReaction::StillMover<Obstacle_MoveDirectionGroup>();
                     }},
        ReactionCase{"Obstacle_MovePosition", Reaction::None,
                     [](ObstacleTest&) {
                         return ObstacleReaction::Block<Obstacle_MovePosition>(
                             [](Obstacle_MovePosition& o) {
                                 // With both ends equal to the block's own position, every point
                                 // of the path is that position, so the top stays at y = 0.
                                 o.startPosition = o.endPosition = {0, -0.5f, 0};
                             });
                     }},
        ReactionCase{"Obstacle_MovePositionCircle", Reaction::None,
                     [](ObstacleTest&) {
                         // The circle starts its size in front of its centre, so a size of 0 keeps
                         // the block on the centre.
                         return ObstacleReaction::Block<Obstacle_MovePositionCircle>(
                             [](Obstacle_MovePositionCircle& o) { o.circleSize = 0; });
                     }},
        ReactionCase{"Obstacle_Falling", Reaction::None,
                     [](ObstacleTest&) { return ObstacleReaction::Block<Obstacle_Falling>(); }},
        ReactionCase{"Spike", Reaction::Blood,
                     [](ObstacleTest&) { return ObstacleReaction::Block<Spike>(); }},
        ReactionCase{"Obstacle_Spike", Reaction::Blood,
                     [](ObstacleTest&) {
                         return ObstacleReaction::Block<Obstacle_Spike>([](Obstacle_Spike& o) {
                             o.startPosition = o.endPosition = {0, -0.5f, 0};
                         });
                     }},
        ReactionCase{"FireBall", Reaction::Fire,
                     [](ObstacleTest&) { return ObstacleReaction::Block<FireBall>(); }},
        ReactionCase{"Obstacle_FireBall", Reaction::Fire,
                     [](ObstacleTest&) {
                         return ObstacleReaction::Block<Obstacle_FireBall>(
                             [](Obstacle_FireBall& o) {
                                 o.startPosition = o.endPosition = {0, -0.5f, 0};
                             });
                     }},
        ReactionCase{"Obstacle_FireballCircle", Reaction::Fire,
                     [](ObstacleTest&) {
                         return ObstacleReaction::Block<Obstacle_FireballCircle>(
                             [](Obstacle_FireballCircle& o) { o.circleSize = 0; });
                     }},
        ReactionCase{"Train", Reaction::Push,
                     [](ObstacleTest&) {
                         return ObstacleReaction::Block<Train>([](Train& o) {
                             o.velocity = {3, 1, 0};
                         });
                     }}),
    [](const testing::TestParamInfo<ReactionCase>& p) { return p.param.name; });

}  // namespace
