#pragma once
// The one way a screen wires a control: the old listeners go first, so wiring again (a popup's
// Initialize, a clone of a wired screen) never leaves a control calling twice. A missing control
// is skipped; the screen says so where it matters.

#include <functional>
#include <utility>

#include "engine/ui/Button.h"

inline void WireButton(engine::ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}
