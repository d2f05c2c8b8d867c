/*
 * Carries the character's Hip body round a Bezier path by adding a path follower to it, and
 * alternates rides and stops of random length. OnEnable needs both a character and a path with
 * segments before it attaches anything. From then on FixedUpdate only switches the follower's
 * speed between moveSpeed and 0, so the follower keeps its place on the path through a stop.
 * OnDisable removes the follower.
 */
#include "game/goal/MoveEffect.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(MoveEffect)

namespace {

/// Distance along `path` of its point nearest to `position` (world units), to a hundredth of the
/// path: the ride starts where the character is instead of teleporting it to the path's start.
float NearestDistance(const engine::BezierPath& path, Vector3 position) {
    // The probes are evenly spaced: a path 20 units long is tested at 0, 0.2, 0.4 and so on up to
    // 19.8. The strict comparison keeps the earliest of equally near points.
    constexpr int kSamples = 100;
    const float length = path.length();
    float best = 0, bestSq = (path.PointAtDistance(0) - position).sqrMagnitude();
    for (int i = 1; i < kSamples; ++i) {
        const float d = length * static_cast<float>(i) / kSamples;
        const float sq = (path.PointAtDistance(d) - position).sqrMagnitude();
        if (sq < bestSq) best = d, bestSq = sq;
    }
    return best;
}

}  // namespace

void MoveEffect::Reflect(engine::TypeBuilder<MoveEffect>& t) {
    t.Field("moveSpeed", &MoveEffect::moveSpeed);
}

void MoveEffect::OnEnable() {
    GoalEffect::OnEnable();
    move = true;
    moveTime = engine::Random::Range(MOVE_TIME_MIN, MOVE_TIME_MAX);
    engine::Rigidbody* hip = CharacterPart(BodyPart::Hip);
    if (!hip) return NoCharacter("carry");
    engine::BezierPath* path = GetComponent<engine::BezierPath>();
    if (!path || path->segmentCount() == 0) {
        engine::Log::Error("MoveEffect on '{}': the effect object has no BezierPath to ride; the "
                           "character stays where it landed",
                           ObjectPathOf(gameObject()));
        SetEnabled(false);
        return;
    }
    // Both early returns lie above this line, so a ragdoll with no route to ride is never made
    // kinematic. It has to be kinematic for the ride, or physics would pull the Hip body against
    // the follower.
    Character()->RagdollController()->SetRagdollKinetic(true);
    bodyTransform = hip->transform();
    engine::PathFollower* follower = hip->gameObject()->AddComponent<engine::PathFollower>();
    follower->path = path;
    follower->endAction = engine::PathEndAction::Loop;
    follower->distance = NearestDistance(*path, bodyTransform->position());
    follower->SetSpeed(moveSpeed);
    routeFollower = follower;
}

void MoveEffect::OnDisable() {
    // The ride belongs to the effect: it ends with it.
    if (engine::PathFollower* follower = routeFollower.get()) engine::Destroy(follower);
    routeFollower = nullptr;
}

void MoveEffect::FixedUpdate() {
    if (!Advance()) return;
    engine::PathFollower* follower = routeFollower.get();
    // Each phase is timed from 0, hence the reset of curTime at both switches. With a moveTime of
    // 5 and a waitTime of 2, the follower stops just after 5 s and starts again just over 2 s
    // later. The phases keep alternating even if the follower is gone.
    if (move && curTime > moveTime) {
        move = false;
        curTime = 0;
        waitTime = engine::Random::Range(WAIT_TIME_MIN, WAIT_TIME_MAX);
        if (follower) follower->SetSpeed(0);
    } else if (!move && curTime > waitTime) {
        move = true;
        curTime = 0;
        moveTime = engine::Random::Range(MOVE_TIME_MIN, MOVE_TIME_MAX);
        if (follower) follower->SetSpeed(moveSpeed);
    }
}
