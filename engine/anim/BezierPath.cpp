/*
 * Evaluates a chain of cubic curves by parameter and, through a table of cumulative world lengths,
 * by distance, so a follower keeps an even speed even where equal parameter steps cover unequal
 * lengths. The table is built on demand by the length and distance queries and then reused. On
 * each update the follower steps its distance, wraps, clamps or reflects it according to its end
 * action, and then writes its transform.
 */
#include "engine/anim/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RAGSWING_ENUM(engine::PathEndAction, Loop, Stop, PingPong)

namespace engine {

namespace {
constexpr int kSamples = 32;
}

// Integer division ignores leftover points: 8 points on an open path give (8 - 1) / 3 = 2
// segments, and the last point is unused.
int BezierPath::segmentCount() const {
    int n = int(points.size());
    if (closed) return n >= 3 ? n / 3 : 0;
    return n >= 4 ? (n - 1) / 3 : 0;
}

Vector3 BezierPath::LocalPointAt(float t) const {
    int segs = segmentCount();
    if (segs == 0) return points.empty() ? Vector3::zero : points[0];
    t = std::clamp(t, 0.0f, float(segs));
    // Keeps t = segs inside the last segment: with 2 segments, t = 2 gives s = 1 and u = 1, the
    // end anchor. The modulo below wraps a closed path's final anchor to points[0].
    int s = std::min(int(t), segs - 1);
    float u = t - s;
    size_t n = points.size();
    const Vector3& p0 = points[(s * 3) % n];
    const Vector3& p1 = points[(s * 3 + 1) % n];
    const Vector3& p2 = points[(s * 3 + 2) % n];
    const Vector3& p3 = points[(s * 3 + 3) % n];
    float v = 1 - u;
    return p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) + p3 * (u * u * u);
}

void BezierPath::BuildTable() const {
    // Only the point count is compared, so moving a point in place needs MarkChanged before the
    // new lengths show.
    if (tableFor_ == this && tablePoints_ == points.size() && !table_.empty()) return;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    int segs = segmentCount();
    table_.assign(size_t(segs) * kSamples + 1, 0);
    Vector3 prev = m.MultiplyPoint3x4(LocalPointAt(0));
    for (int i = 1; i <= segs * kSamples; ++i) {
        Vector3 p = m.MultiplyPoint3x4(LocalPointAt(float(i) / kSamples));
        table_[i] = table_[i - 1] + (p - prev).magnitude();
        prev = p;
    }
    tableFor_ = this;
    tablePoints_ = points.size();
}

float BezierPath::length() const {
    BuildTable();
    return table_.empty() ? 0 : table_.back();
}

float BezierPath::ParamAtDistance(float d) const {
    BuildTable();
    if (table_.size() < 2) return 0;
    d = std::clamp(d, 0.0f, table_.back());
    // Finds the first entry not below d, then interpolates from the one before. With i = 5,
    // entries 2 and 4 and d = 3, f is 0.5 and the parameter is 4.5 / 32.
    size_t i = std::lower_bound(table_.begin(), table_.end(), d) - table_.begin();
    if (i == 0) return 0;
    float a = table_[i - 1], b = table_[i];
    float f = b > a ? (d - a) / (b - a) : 0;
    return (float(i - 1) + f) / kSamples;
}

Vector3 BezierPath::PointAtDistance(float d) const {
    return transform()->TransformPoint(LocalPointAt(ParamAtDistance(d)));
}

Vector3 BezierPath::DirectionAtDistance(float d) const {
    float len = length();
    // Samples on both sides of d; at a path end the clamp makes the difference one-sided instead
    // of zero.
    float a = std::clamp(d - 0.01f, 0.0f, len), b = std::clamp(d + 0.01f, 0.0f, len);
    Vector3 dir = PointAtDistance(b) - PointAtDistance(a);
    return dir.sqrMagnitude() > 0 ? dir.normalized() : Vector3::forward;
}

void BezierPath::Reflect(TypeBuilder<BezierPath>& t) {
    t.Field("points", &BezierPath::points).Field("closed", &BezierPath::closed);
}
RAGSWING_REGISTER_COMPONENT(BezierPath)

void PathFollower::Update() {
    Advance(Time::deltaTime());
}

void PathFollower::Advance(float dt) {
    BezierPath* p = path.get();
    if (!p) return;
    float len = p->length();
    if (len <= 0) {
        transform()->SetPosition(p->PointAtDistance(0));
        return;
    }
    distance += speed * dt * direction_;
    switch (endAction) {
        case PathEndAction::Loop:
            // fmod keeps the sign, so on a length of 10 a distance of -1 stays -1 and needs len
            // added to become 9.
            distance = std::fmod(distance, len);
            if (distance < 0) distance += len;
            break;
        case PathEndAction::Stop:
            distance = std::clamp(distance, 0.0f, len);
            break;
        case PathEndAction::PingPong:
            // Each reflection flips the direction: on a length of 10, 25 becomes -5 and then 5,
            // with two flips cancelling out. The guard bounds the work for a huge step, and the
            // clamp settles what remains.
            for (int guard = 0; guard < 8 && (distance > len || distance < 0); ++guard) {
                if (distance > len) distance = 2 * len - distance, direction_ = -direction_;
                if (distance < 0) distance = -distance, direction_ = -direction_;
            }
            distance = std::clamp(distance, 0.0f, len);
            break;
    }
    transform()->SetPosition(p->PointAtDistance(distance));
    if (orientToPath) {
        // Negative speed and a return leg each reverse the facing; together they cancel.
        Vector3 dir = p->DirectionAtDistance(distance) * (direction_ * (speed < 0 ? -1.0f : 1.0f));
        transform()->SetRotation(Quaternion::LookRotation(dir));
    }
}

void PathFollower::Reflect(TypeBuilder<PathFollower>& t) {
    t.Field("path", &PathFollower::path)
        .Field("speed", &PathFollower::speed)
        .Field("endAction", &PathFollower::endAction)
        .Field("orientToPath", &PathFollower::orientToPath)
        .Field("distance", &PathFollower::distance)
        .Method("SetSpeed", &PathFollower::SetSpeed);
}
RAGSWING_REGISTER_COMPONENT(PathFollower)

}  // namespace engine
