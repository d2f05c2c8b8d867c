#pragma once
// Immediate debug lines in world space, from anywhere (physics shapes, aiming arcs). Lines queued
// during a frame are drawn over the scene by every camera in that frame's render, then dropped.
// Costs nothing unless `enabled` (the developer overlay's toggle).

#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The debug lines of the runtime current on this thread.
class DebugDraw {
public:
    /// Whether lines are taken (the developer overlay's toggle).
    static bool enabled() { return S().enabled; }
    static void SetEnabled(bool on) { S().enabled = on; }
    static constexpr size_t kMaxLines = 65536;
    /// A line from a to b (world units), drawn this frame.
    static void Line(const Vector3& a, const Vector3& b, const Color& color = Color::green) {
        // Capped: without a renderer to draw and drop them (headless), lines must not pile up.
        State& s = S();
        if (s.enabled && s.lines.size() < kMaxLines) s.lines.push_back({a, b, color});
    }
    /// The twelve edges of an axis-aligned box (world units).
    static void Box(const Vector3& center, const Vector3& size, const Color& color = Color::green);

    struct LineItem {
        Vector3 a, b;
        Color color;
    };
    static const std::vector<LineItem>& lines() { return S().lines; }
    static void Clear() { S().lines.clear(); }

private:
    struct State {
        bool enabled = false;
        std::vector<LineItem> lines;
    };
    static State& S() { return RuntimeState::Current().Get<State>(); }
};

}  // namespace engine
