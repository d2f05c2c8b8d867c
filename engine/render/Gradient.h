#pragma once
// A colour over 0..1 (a particle's life, a trail's length): keys interpolated linearly, clamped
// outside. No key: white.

#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

struct GradientKey {
    float time = 0;  ///< 0..1
    Color color = Color::white;
    static const char* RecordName() { return "GradientKey"; }
    static void Reflect(TypeBuilder<GradientKey>& t);
};

struct Gradient {
    std::vector<GradientKey> keys;  ///< in time order
    Color Evaluate(float t) const;
    static Gradient TwoColors(Color a, Color b) { return {{{0, a}, {1, b}}}; }
    static const char* RecordName() { return "Gradient"; }
    static void Reflect(TypeBuilder<Gradient>& t);
};

}  // namespace engine
