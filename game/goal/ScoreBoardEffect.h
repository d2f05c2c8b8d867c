#pragma once
// ScoreBoardEffect: the score board, the goal effect that decides the stage's coin multiplier.
// When the goal switches its object on, the character is drawn to the foot of the board and
// thrown straight up along the board's column of steps (ScoreBoadStep), each labelled with its
// multiplier. The player's first tap slides every step's bar out of the board; the first bar the
// character meets catches it, and that step's multiplier goes to the result screen 1.5 s later
// with a burst of coins. A character that no bar catches falls back, and the first touch of the
// world after the top of the throw ends the board with the multiplier 1.
//
// The board's object is the effect object ScoreBoard of a goal (the kit
// Prefabs/Goal/ScoreBoard/ScoreBoard): its position is where the throw comes down, its forward
// and right axes place the following camera. What it asks of the stage, the flow controller and
// the screens goes through the calls of the goal it belongs to (its nearest Goal ancestor).
//
// Everything the board starts belongs to it: the delayed result runs on the board's own routine
// and the tap listener is removed when it ends or is switched off, so a stage reloaded or reset
// during the board runs nothing of it.

#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/math/Vector3.h"
#include "game/goal/GoalEffect.h"

class CharacterController;
class HorizontalBar;
class Goal;
class ScoreBoadStep;

class ScoreBoardEffect : public GoalEffect {
    RAGSWING_COMPONENT(ScoreBoardEffect, GoalEffect)
public:
    /// World scale the board is shown at, whatever its parents' scale.
    static constexpr float BOARD_SCALE = 1.5f;
    /// Seconds from the end of the board to the result screen.
    static constexpr float RESULT_DELAY = 1.5f;
    /// How close the hip must come to the foot of the throw before it starts, world units.
    static constexpr float START_DISTANCE = 0.1f;
    /// Where the camera follows the thrown hip from: this far along the board's forward axis
    /// and this far against its right axis, world units.
    static constexpr float CAMERA_FORWARD = 30.0f;
    static constexpr float CAMERA_SIDE = 10.0f;

    /// Height of the throw's top above the board's base level, world units (scene data).
    float jumpHeight = 30;
    /// The steps, in the order of the reward row's entries (scene data).
    std::vector<engine::Ref<ScoreBoadStep>> scoreBoadSteps;
    /// Seconds a throw may last without a catch or a landing before the board ends with the
    /// multiplier 1 (scene data): a character that never touches anything still gets a result.
    float maxThrowTime = 10;
    /// The throw has started.
    bool ready = false;
    /// The throw has passed its top.
    bool moveDown = false;
    /// Foot and end of the throw, world units.
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    /// Launch velocity of the throw, world units per second.
    engine::Vector3 perfectSpeed;
    /// The character's ragdoll Hip body.
    engine::Ref<engine::Transform> hip;
    /// The character thrown.
    engine::Ref<::CharacterController> characterController;

    /// The multiplier the board ended with; 0 while it runs (and before it ran).
    int ResultMultiple() const { return resultMultiple_; }
    /// The step whose bar caught the character; null while the board runs and when none did.
    ScoreBoadStep* CaughtStep() const { return caughtStep_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<ScoreBoardEffect>& t);

private:
    /// The first tap: every step's bar slides out.
    void OnTap();
    /// The Hip body reached the foot of the throw: the character follows the throw's arc.
    void Throw();
    /// The character is gone from the throw (a step's bar took it, or it vanished): the board
    /// ends with the multiplier of the step that holds the character, else with 1.
    void Caught();
    /// The character touched the world after the top of the throw (or the throw ran too long).
    void FallBack();
    /// Ends the board once: a coin burst sized for `multiple` at `burstAt`, the camera stops
    /// following, and the result screen with `multiple` RESULT_DELAY later.
    void End(int multiple, engine::Transform* burstAt);
    void RemoveTapListener();
    /// Each physics step of the throw, with the velocity of the guided hip.
    void OnThrowVelocity(engine::Vector3 velocity);
    /// A step's bar asks to take the character: through the stage once, then refused, so the
    /// character caught swinging round its bar never jumps to the next one.
    bool OnBarEnter(::HorizontalBar* bar, float delay);

    engine::Ref<Goal> goal_;
    engine::Ref<ScoreBoadStep> caughtStep_;
    /// A step's bar took the character (the stage accepted the catch).
    bool barTook_ = false;
    int resultMultiple_ = 0;
    /// The board has ended (caught or fallen back); the two ends exclude each other.
    bool ended_ = false;
    /// Seconds since the throw started.
    float throwTime_ = 0;
    engine::CoroutineHandle resultRoutine_;
};
