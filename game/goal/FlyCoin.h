#pragma once
// FlyCoin: a coin image on the screen that pops out from where the coins were won, waits, and
// flies to the coin counter, then goes back to its pool. Positions are the UI's world positions
// (screen pixels, origin at the bottom left). It runs on its own timing: its two stages take
// spreadTime and moveTime; the base's lifetime is not used.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/goal/Effect.h"

namespace engine::ui {
class Image;
}

class FlyCoin : public Effect {
    RAGSWING_COMPONENT(FlyCoin, Effect)
public:
    /// Seconds from the start point out to the spread point (scene data).
    float spreadTime = 0.3f;
    /// Seconds from the spread point to the counter (scene data).
    float moveTime = 0.5f;
    /// Progress 0..1 of the spread against its normalised time (scene data).
    engine::AnimationCurve spreadAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Progress 0..1 of the flight to the counter against its normalised time (scene data).
    engine::AnimationCurve moveAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// True while spreading out, false once flying to the counter.
    bool spread = false;
    /// Seconds before the coin appears and spreads.
    float spreadDelay = 0;
    /// Seconds it waits at the spread point before it flies.
    float moveDelay = 0;
    engine::Vector3 originPos;  ///< where it appears, screen pixels
    engine::Vector3 spreadPos;  ///< where it spreads to, screen pixels
    engine::Vector3 movePos;    ///< the counter, screen pixels

    void Awake() override;
    /// Replaces the base step: counts the current stage's delay down, then runs the stage.
    void Update() override;
    /// `ratio` of the current stage: places the coin along it, and at the end of the spread
    /// starts the flight, at the end of the flight returns the coin.
    void Process(float ratio) override;
    /// Back to the pool, then switched off.
    void ReturnEffect() override;
    /// Prepares a flight: stores the values, places the coin at `originPos` with local scale 1
    /// and shows its image only when `spreadDelay` is not positive (else once the delay is over).
    void SetEffect(engine::Vector3 originPos, float spreadDelay, engine::Vector3 spreadPos,
                   float moveDelay, engine::Vector3 movePos);

    void CheckTemplate(std::string_view file) const override;
    static void Reflect(engine::TypeBuilder<FlyCoin>& t);

private:
    void ShowImage(bool shown);
    engine::Ref<engine::ui::Image> image_;
};
