#pragma once
// GoalEffect: the base of the celebrations a goal plays after a landing. Each effect is a
// component on one of the goal's effect objects; the goal switches the object on and every effect
// on it starts (its enable step), then advances every physics step. An effect plays for the
// character that landed in its goal: the one whose body part the goal holds when the effect
// starts. When that character is destroyed (a retry, the next bar, the next stage) the effect
// object switches itself off at once: nothing of the show goes on acting on a body that is gone,
// and the goal can start it afresh next time.

#include "engine/core/Component.h"
#include "game/character/BodyPart.h"
#include "game/character/CharacterController.h"

class GoalEffect : public engine::Component {
    RAGSWING_COMPONENT(GoalEffect, engine::Component)
public:
    /// Fraction of a timed stretch short of its end that still counts as its end: sums of
    /// 0.02 s steps fall a hair short of round numbers.
    static constexpr float kTimeSlack = 1e-4f;

    /// Seconds since the effect (or its current stretch) started.
    float curTime = 0;

    /// The enable step: curTime = 0, and the character the effect plays for is found.
    void OnEnable() override;
    /// The physics step: Advance.
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<GoalEffect>& t);

protected:
    /// The character the effect plays for; null when there was none or it is gone.
    CharacterController* Character() const { return character_.get(); }
    /// That character's ragdoll body of `part`; null without a character or such a part.
    engine::Rigidbody* CharacterPart(BodyPart part) const;
    /// curTime += the fixed step. False (and the effect object switched off) when the character
    /// the effect started with has been destroyed since: the caller's step does nothing more.
    bool Advance();
    /// Logs that the effect has no character to play for, and disables this component.
    void NoCharacter(const char* what);

private:
    engine::Ref<CharacterController> character_;
    bool hadCharacter_ = false;
};

/// The character that landed in the goal above `effect` (the owner of the first body part its
/// Goal holds), else the only character in the scene; null when there is none.
CharacterController* FindGoalCharacter(const engine::Component& effect);
