/*
 * Vector maths for turning, angles, projectile steps and launch speeds. The overloads without a
 * gravity argument read WorldGravity at each call and hand it to the ones that take it, so the
 * formulas exist once.
 */
#include "game/base/Function.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"

using namespace engine;

Vector3 Function::GetRotateVector(float angle, Vector3 standard, Vector3 vector) {
    return Quaternion::AngleAxis(angle, standard) * vector;
}

float Function::GetAngle(Vector3 vStart, Vector3 vEnd) {
    return Vector3::Angle(vStart, vEnd);
}

float Function::GetAngle(Vector3 currentPosition, Vector3 originPosition, Vector3 standard,
                         Vector3 forward) {
    const Vector3 v = currentPosition - originPosition;
    const float a = GetAngle(standard, v);
    // The unsigned angle cannot tell the two sides apart: 90 degrees on the side away from
    // `forward` becomes 270. A zero dot product keeps `a`, so a point exactly along `standard`
    // gives 0, not 360.
    return Vector3::Dot(v, forward) >= 0.0f ? a : 360.0f - a;
}

Vector3 Function::ClosestPointInLine(const Ray& ray, Vector3 point) {
    return ray.origin + ray.direction * Vector3::Dot(ray.direction, point - ray.origin);
}

void Function::Heuns(float timeStep, Vector3 currentPos, Vector3 currentVel, Vector3& newPos,
                     Vector3& newVel) {
    Heuns(timeStep, currentPos, currentVel, WorldGravity(), newPos, newVel);
}

void Function::Heuns(float timeStep, Vector3 currentPos, Vector3 currentVel, Vector3 gravity,
                     Vector3& newPos, Vector3& newVel) {
    // Inputs are copies, so writing the outputs cannot disturb them even when they alias.
    newVel = currentVel + gravity * timeStep;
    // The step times the mean of old and new velocity: from speed 10 under gravity -10, one second
    // moves 5.
    newPos = currentPos + (timeStep * 0.5f) * (2.0f * currentVel + timeStep * gravity);
}

Vector3 Function::CalculatePerfectSpeed(Vector3 startPosition, Vector3 highestPosition,
                                        Vector3 destPosition) {
    return CalculatePerfectSpeed(startPosition, highestPosition, destPosition, WorldGravity());
}

Vector3 Function::CalculatePerfectSpeed(Vector3 startPosition, Vector3 highestPosition,
                                        Vector3 destPosition, Vector3 gravity) {
    const Vector3 d = destPosition - startPosition;
    const Vector3 mid = startPosition + 0.5f * d;
    // Measured from the midpoint, yet used as the rise above the start: heights 0 and 4 with a top
    // of 7 give h = 5.
    const float h = (highestPosition - mid).y;
    const float g = gravity.y;
    // The square roots below need h > 0 and g < 0; written as negated tests so NaN fails too.
    if (!(h > 0.0f) || !(g < 0.0f)) {
        Log::Warning(
            "CalculatePerfectSpeed: no arc whose top is {} above the midpoint under gravity y {}; "
            "launch velocity set to zero",
            h, g);
        return Vector3::zero;
    }
    // Distance over flight time, squared under one root. With g = -10, h = 5 and d.x = 20, vy is
    // 10, the flight lasts 2 seconds and vx is 10.
    float vx = std::sqrt(-(d.x * d.x * g) / (8.0f * h));
    const float vy = std::sqrt(h * (g * -2.0f));
    float vz = std::sqrt(-(d.z * d.z * g) / (8.0f * h));
    // Squaring lost the direction of travel, so the signs are put back here.
    if (d.x < 0.0f) vx = -vx;
    if (d.z < 0.0f) vz = -vz;
    return {vx, vy, vz};
}

Vector3 Function::WorldGravity() {
    return Physics::gravity();
}
