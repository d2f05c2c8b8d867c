#pragma once
// DanceEffect: the character jumps onto the goal and dances. When the effect starts the ragdoll
// goes kinematic and the character's root is brought to its hip; the root is drawn to the start
// point (level with the effect, under the hip), then jumps in an arc jumpHeight high that lands on
// the effect's position, the tumbled pose straightening while it rises; the goal's lid closes
// meanwhile. Once the straight character is back down within 0.1 above the landing point, the
// root's animator gets a dance drawn from the AnimationManager and the effect disables itself.
//
// gathering (root drawn to the start point) -> jumping (pose straightening while rising) ->
// falling (pose straight) -> dancing.

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/goal/GoalEffect.h"

class DanceEffect : public GoalEffect {
    RAGSWING_COMPONENT(DanceEffect, GoalEffect)
public:
    /// Time scale of the jump (as the guided flight's).
    static constexpr float JUMP_SPEED = 1.5f;
    /// Distance of the root from the start point at which the jump starts, world units.
    static constexpr float START_DISTANCE = 0.1f;
    /// Height above the landing point below which the falling character lands, world units.
    static constexpr float LAND_HEIGHT = 0.1f;
    /// The lid's Euler x at the start and at the end of its turn, degrees.
    static constexpr float COVER_OPEN = 180, COVER_CLOSED = 270;

    /// The lid's turn (0 open, 1 closed) over normalised time 0..1 (scene data).
    engine::AnimationCurve coverAnimationCurve;
    /// Height of the jump above the start point, world units (scene data).
    float jumpHeight = 1;
    /// Seconds the lid takes to close (scene data).
    float coverTime = 0.5f;
    /// The goal's lid (scene data; may be empty).
    engine::Ref<engine::Transform> cover;
    /// The jump has started.
    bool animatationStart = false;
    /// The pose is straight (set on the first falling step of the jump).
    bool rollbackComplete = false;
    /// The character's root.
    engine::Ref<engine::Transform> target;
    /// Start and top of the jump and the landing point, world units.
    engine::Vector3 startPosition, highestPosition, endPosition;
    /// The jump's launch velocity, world units per second.
    engine::Vector3 perfectSpeed;
    /// The ragdoll's Hip body.
    engine::Ref<engine::Transform> hip;
    /// The Hip body's world Euler angles when the effect started, degrees.
    engine::Vector3 startEulerAngle;
    engine::Ref<CharacterController> characterController;

    void OnEnable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<DanceEffect>& t);

private:
    /// The jump's velocity after each step: the pose straightens while rising.
    void Jump(engine::Vector3 velocity);
    /// The dance, once the character has landed.
    void Dance();

    /// The Hip body's world rotation when the effect started.
    engine::Quaternion startRotation_;
};
