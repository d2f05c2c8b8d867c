#pragma once
// The critically damped spring behind Vector2/Vector3::SmoothDamp, written once for any vector
// type with the arithmetic operators, sqrMagnitude() and a static Dot.

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::detail {

template <class V>
V SmoothDampVector(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;  // a paused frame moves nothing (and makes no NaN)
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    V originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sqrMag = change.sqrMagnitude();
    if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
    target = current - change;
    V temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    V output = target + (change + temp) * exp;
    if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {  // no overshoot
        output = originalTo;
        currentVelocity = V();
    }
    return output;
}

}  // namespace engine::detail
