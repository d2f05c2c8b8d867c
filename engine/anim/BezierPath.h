#pragma once
// BezierPath: a chain of cubic bezier segments in its object's local space, and PathFollower,
// which moves a transform along a path at a speed in world units per second.
//
// `points` holds anchors and handles: anchor, handle, handle, anchor, handle, handle, anchor...
// (3n + 1 points for n segments). A closed path adds a segment from the last anchor back to the
// first using the two extra handles at the end (3n points).

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PathEndAction : uint8_t { Loop, Stop, PingPong };

class BezierPath final : public Component {
    RAGSWING_COMPONENT(BezierPath, Component)
public:
    std::vector<Vector3> points;  ///< local space, world units
    bool closed = false;

    int segmentCount() const;
    /// Point at segment parameter `t` in [0, segmentCount()] (local space).
    Vector3 LocalPointAt(float t) const;
    /// Length along the path in world units (the object's scale included).
    float length() const;
    /// The world point `distance` world units along the path (clamped to its ends).
    Vector3 PointAtDistance(float distance) const;
    /// The unit world direction of travel at `distance`.
    Vector3 DirectionAtDistance(float distance) const;
    /// Rebuilds the length table after editing `points` (done on first use otherwise).
    void MarkChanged() { tableFor_ = nullptr, table_.clear(); }

    static void Reflect(TypeBuilder<BezierPath>& t);

private:
    void BuildTable() const;
    float ParamAtDistance(float distance) const;
    // Cumulative world length at evenly spaced parameters (kSamples per segment).
    mutable std::vector<float> table_;
    mutable const void* tableFor_ = nullptr;
    mutable size_t tablePoints_ = 0;
};

class PathFollower final : public Component {
    RAGSWING_COMPONENT(PathFollower, Component)
public:
    Ref<BezierPath> path;
    float speed = 1;  ///< world units per second; may change at any time
    PathEndAction endAction = PathEndAction::Loop;
    /// Turn the object to face along the path.
    bool orientToPath = false;
    /// World units travelled along the path.
    float distance = 0;

    void SetSpeed(float unitsPerSecond) { speed = unitsPerSecond; }
    void Update() override;
    /// Moves by `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);
    static void Reflect(TypeBuilder<PathFollower>& t);

private:
    float direction_ = 1;
};

}  // namespace engine
