// Touch scripts: parsed, then played into the input for a second of frames, so that every event
// the script times early enough reaches Input as a real touch would.

#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"

namespace fuzz {
namespace {

constexpr int kFrames = 60;
constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace

void RunTouchScript(std::string_view input) {
    engine::Vector2 screen;
    auto events = engine::ScriptedTouches::Parse(std::string(input), "fuzz.touches.json", &screen);
    if (!events) return;
    engine::Runtime runtime;
    engine::Input::Reset();
    runtime.EmplaceSystem<engine::ScriptedTouches>(std::move(*events), screen);
    runtime.EmplaceSystem<engine::InputSystem>();
    for (int frame = 0; frame < kFrames; ++frame) runtime.Tick(kFrameSeconds);
}

}  // namespace fuzz
