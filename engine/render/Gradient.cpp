/*
 * Looks up a gradient's colour at a given time by scanning its keys in order, and describes both
 * records' fields to the reflection system.
 */
#include "engine/render/Gradient.h"

#include "engine/core/FieldCodec.h"

namespace engine {

void GradientKey::Reflect(TypeBuilder<GradientKey>& t) {
    t.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
}

void Gradient::Reflect(TypeBuilder<Gradient>& t) {
    t.Field("keys", &Gradient::keys);
}

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white;
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25.
            float s = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return Color::Lerp(keys[i - 1].color, keys[i].color, s);
        }
    return keys.back().color;
}

}  // namespace engine
