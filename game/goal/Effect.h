#pragma once
// Effect: the base of every pooled effect (blood, fire, gas, coin burst, fly coin). It counts its
// age while switched on, reports its progress through Process and, once its lifetime is over,
// switches itself off and hands itself back through ReturnEffect. EffectManager spawns it.

#include <string_view>

#include "engine/core/Component.h"
#include "game/goal/EffectType.h"

class Effect : public engine::Component {
    RAGSWING_COMPONENT(Effect, engine::Component)
public:
    /// The pool it returns to (set on each template).
    EffectType effectType = EffectType::blood_Yellow;
    /// Lifetime in seconds (set on each template). One of 0 or less ends on the first frame.
    float effectTime = 1;
    /// Age in seconds since it was last switched on.
    float time = 0;

    /// Restarts the age and switches the effect's object on or off.
    virtual void Active(bool a);
    /// Every frame: ages by the frame time, calls Process with age / lifetime and ends the effect
    /// (Active false, then ReturnEffect) when that ratio reaches 1.
    void Update() override;
    /// Progress of the effect, 0 at its start and 1 (or more) at its end. The base does nothing.
    virtual void Process(float ratio);
    /// Hands the effect back to its pool. The base does nothing (an effect that is not pooled).
    virtual void ReturnEffect();

    /// Logs, one line each, the values of a template that would make the effect misbehave;
    /// `file` is the template's resource path. EffectManager calls it for each effect it creates.
    virtual void CheckTemplate(std::string_view file) const;

    static void Reflect(engine::TypeBuilder<Effect>& t);

protected:
    /// Puts this effect into its type's pool of the scene's EffectManager.
    void ReturnToPool();
    /// `time` / `duration`, or 1 for a duration of 0 or less (or NaN) so the stage ends at once.
    static float Ratio(float time, float duration) { return duration > 0 ? time / duration : 1.0f; }
};
