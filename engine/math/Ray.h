#pragma once
// A half-line for raycasts: origin in world units, unit direction.

#include <string>

#include "engine/math/TextFormat.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    /// World units.
    Vector3 origin;
    /// Always unit length (normalised on construction; zero if given a zero vector).
    Vector3 direction = Vector3::forward;

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    /// Point distance world units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    std::string ToString() const {
        return fmt::format("Origin: {}, Dir: {}", origin.ToString(), direction.ToString());
    }
};

}  // namespace engine

ENGINE_MATH_FORMATTER(engine::Ray);
