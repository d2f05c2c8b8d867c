/*
 * Moves a coin in two timed stages, originPos to spreadPos and spreadPos to movePos, each after
 * its own delay. SetEffect loads the points and delays and selects the first stage; Update then
 * counts the delay down or passes the stage's ratio to Process, which places the coin and at the
 * end changes stage or hands the coin back. Both stages share one clock, `time`.
 */
#include "game/goal/FlyCoin.h"

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(FlyCoin)

void FlyCoin::Reflect(engine::TypeBuilder<FlyCoin>& t) {
    t.Field("spreadTime", &FlyCoin::spreadTime)
        .Field("moveTime", &FlyCoin::moveTime)
        .Field("spreadAnimationCurve", &FlyCoin::spreadAnimationCurve)
        .Field("moveAnimationCurve", &FlyCoin::moveAnimationCurve)
        .Field("spread", &FlyCoin::spread)
        .Field("spreadDelay", &FlyCoin::spreadDelay)
        .Field("moveDelay", &FlyCoin::moveDelay)
        .Field("originPos", &FlyCoin::originPos)
        .Field("spreadPos", &FlyCoin::spreadPos)
        .Field("movePos", &FlyCoin::movePos);
}

void FlyCoin::Awake() {
    image_ = GetComponent<engine::ui::Image>();
}

void FlyCoin::Update() {
    time += engine::Time::deltaTime();
    // While a delay runs the age restarts every frame, so the delay counts down by frame time.
    if (spread) {
        if (spreadDelay > 0) {
            // With the clock at 0, a delay of 0.05 s and frames of 0.02 s leave 0.03, 0.01 and
            // -0.01: the third frame shows the image, and the coin starts to move on the fourth.
            // The overshoot is dropped.
            spreadDelay -= time;
            time = 0;
            if (spreadDelay <= 0) ShowImage(true);
        } else {
            Process(Ratio(time, spreadTime));
        }
    } else {
        if (moveDelay > 0) {
            moveDelay -= time;
            time = 0;
        } else {
            Process(Ratio(time, moveTime));
        }
    }
}

void FlyCoin::Process(float ratio) {
    if (spread) {
        transform()->SetPosition(
            Vector3::Lerp(originPos, spreadPos, spreadAnimationCurve.Evaluate(ratio)));
        if (ratio >= 1) {
            // Without this reset the next frame would take the whole spread time off moveDelay, or
            // start the flight part-way.
            time = 0;
            spread = false;
        }
    } else {
        transform()->SetPosition(
            Vector3::Lerp(spreadPos, movePos, moveAnimationCurve.Evaluate(ratio)));
        if (ratio >= 1) ReturnEffect();
    }
}

void FlyCoin::ReturnEffect() {
    ReturnToPool();
    Active(false);
}

void FlyCoin::SetEffect(Vector3 originPos, float spreadDelay, Vector3 spreadPos, float moveDelay,
                        Vector3 movePos) {
    this->originPos = originPos;
    this->spreadDelay = spreadDelay;
    this->spreadPos = spreadPos;
    this->moveDelay = moveDelay;
    this->movePos = movePos;
    spread = true;
    transform()->SetPosition(originPos);
    transform()->SetLocalScale(Vector3::one);
    // Without a delay the countdown in Update never runs, and so never shows the image; it has to
    // be on from here.
    ShowImage(!(spreadDelay > 0));
}

void FlyCoin::ShowImage(bool shown) {
    if (image_) image_->SetEnabled(shown);
}

// It only logs. When both times are bad the message names spreadTime alone, so moveTime is
// reported once the first is set.
void FlyCoin::CheckTemplate(std::string_view file) const {
    // The base's lifetime plays no part here; the two stage times do.
    if (!(spreadTime > 0) || !(moveTime > 0))
        engine::Log::Error(
            "{}: {}: FlyCoin.{}: {} s (it must be above 0), so that stage ends on its "
            "first frame",
            file, name(), spreadTime > 0 ? "moveTime" : "spreadTime",
            spreadTime > 0 ? moveTime : spreadTime);
    if (!GetComponent<engine::ui::Image>())
        engine::Log::Error("{}: {}: FlyCoin: no Image to show", file, name());
}
