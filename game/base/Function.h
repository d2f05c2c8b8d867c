#pragma once

// Vector helpers shared by the swing, the aiming, the parabolas, the stage objects and the goal
// effects. Positions in world units, velocities in world units per second, angles in degrees,
// gravity in world units per second squared.

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

class Function {
public:
    Function() = delete;

    /// `vector` turned by `angle` degrees about the axis `standard` (any length; a zero axis
    /// leaves `vector` as it is). Positive angles turn clockwise seen looking along the axis.
    static engine::Vector3 GetRotateVector(float angle, engine::Vector3 standard,
                                           engine::Vector3 vector);

    /// Full-circle angle in degrees, [0, 360), of `currentPosition` around `originPosition`,
    /// measured from the direction `standard`; `forward` (perpendicular to `standard` in the plane
    /// of rotation) marks the side that counts up from 0 towards 180.
    static float GetAngle(engine::Vector3 currentPosition, engine::Vector3 originPosition,
                          engine::Vector3 standard, engine::Vector3 forward);
    /// Unsigned angle between the two directions in degrees, [0, 180]; 0 when either is zero.
    static float GetAngle(engine::Vector3 vStart, engine::Vector3 vEnd);

    /// Foot of the perpendicular from `point` onto the ray's whole line (it may lie behind the
    /// origin). The ray's direction is unit length.
    static engine::Vector3 ClosestPointInLine(const engine::Ray& ray, engine::Vector3 point);

    /// One step of `timeStep` seconds of a projectile under the world gravity (Heun's method,
    /// exact for constant gravity). Writes both outputs; the inputs are read before any write, so
    /// the outputs may alias them.
    static void Heuns(float timeStep, engine::Vector3 currentPos, engine::Vector3 currentVel,
                      engine::Vector3& newPos, engine::Vector3& newVel);
    /// The same step under the given `gravity`.
    static void Heuns(float timeStep, engine::Vector3 currentPos, engine::Vector3 currentVel,
                      engine::Vector3 gravity, engine::Vector3& newPos, engine::Vector3& newVel);

    /// Launch velocity (world units per second) under the world gravity that carries a body from
    /// `startPosition` up to the height of `highestPosition` above the midpoint and down again to
    /// the x and z of `destPosition`, back at the start's height. Only the y of `highestPosition`
    /// is used. When that height is not above the midpoint, or gravity does not pull down, no such
    /// arc exists: the result is zero (logged as a warning) instead of a velocity of NaNs.
    static engine::Vector3 CalculatePerfectSpeed(engine::Vector3 startPosition,
                                                 engine::Vector3 highestPosition,
                                                 engine::Vector3 destPosition);
    /// The same under the given `gravity` (only its y is used).
    static engine::Vector3 CalculatePerfectSpeed(engine::Vector3 startPosition,
                                                 engine::Vector3 highestPosition,
                                                 engine::Vector3 destPosition,
                                                 engine::Vector3 gravity);

    /// The gravity of the current runtime's physics world, which the stage sets per stage (world
    /// units per second squared); the project's default gravity outside any runtime.
    static engine::Vector3 WorldGravity();
};
