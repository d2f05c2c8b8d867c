/*
 * Runs an action after a wait, as a coroutine on the host that drops the action if its owner has
 * died.
 */
#include "game/base/Delay.h"

#include <utility>

namespace {

engine::Coroutine DelayRoutine(float seconds, std::function<void()> action,
                               engine::Ref<engine::Component> owner, bool hasOwner) {
    co_await engine::WaitForSeconds{seconds};
    if (hasOwner && !owner) co_return;  // the asking component is gone: its action must not run
    if (action) action();
}

}  // namespace

engine::CoroutineHandle StartDelay(engine::Component& host, float time,
                                   std::function<void()> action, const engine::Component* owner) {
    // An owner destroyed later and no owner at all both leave this reference empty, so hasOwner is
    // passed separately.
    engine::Ref<engine::Component> guard(const_cast<engine::Component*>(owner));
    return host.StartCoroutine(
        DelayRoutine(time, std::move(action), std::move(guard), owner != nullptr));
}
