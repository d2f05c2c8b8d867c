/*
 * Turns trigger contacts of objects tagged "Player" into a question to the installed callback, and
 * runs the virtual BarAction on a yes. A contact has to pass the tag, the bar reference and the
 * callback check, in that order, before anything is asked. No catch is remembered here, so each
 * later contact asks again.
 */
#include "game/character/HorizontalBarEnter.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/character/HorizontalBar.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(HorizontalBarEnter)

void HorizontalBarEnter::Reflect(engine::TypeBuilder<HorizontalBarEnter>& t) {
    t.Field("horizontalBar", &HorizontalBarEnter::horizontalBar);
}

void HorizontalBarEnter::Initialize(HorizontalBar* bar) {
    horizontalBar = bar;
}

void HorizontalBarEnter::Clear(bool /*continuePlay*/) {}

void HorizontalBarEnter::BarAction() {}

void HorizontalBarEnter::SetHorizontalBarEnter(EnterCallback callback) {
    enterCallback_ = std::move(callback);
}

void HorizontalBarEnter::OnTriggerEnter(engine::Collider* other) {
    if (!other->gameObject()->CompareTag("Player")) return;
    HorizontalBar* bar = horizontalBar.get();
    if (!bar) return;
    if (!enterCallback_) {
        // std::exchange sets the flag and returns its old value, so the warning is logged on the
        // first such contact only.
        if (!std::exchange(warnedNoCallback_, true))
            engine::Log::Warning(
                "HorizontalBarEnter on '{}': no catch request installed; the bar takes no "
                "character",
                ObjectPathOf(gameObject()));
        return;
    }
    // The request may replace the character `other` belongs to: `other` is not used after it.
    if (enterCallback_(bar, bar->EnterDelay())) BarAction();
}
