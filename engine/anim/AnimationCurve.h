#pragma once
// AnimationCurve: a value over time from keyframes with tangents, evaluated like the big engines'
// curves: cubic Hermite between keys (tangents in value per second), a key with an infinite
// tangent holds its value until the next key (a step), and outside the keys the pre and post wrap
// modes clamp, loop or ping-pong. A curve with no key is 0; with one key, that key's value.
//
// As a prefab field (include engine/anim/CurveCodec.h in the .cpp that declares the field):
//   {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]], "preWrapMode": "Clamp", "postWrapMode": "Loop"}
// each key as [time, value, inTangent, outTangent] or {"time", "value", "inTangent",
// "outTangent"}; tangents may be "inf" for steps.

#include <cstdint>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;  ///< seconds (or whatever the curve's x is, e.g. normalised time)
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key, value per unit of time
    float outTangent = 0;  ///< slope leaving the key
};

enum class WrapMode : uint8_t { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line through (t0, v0) and (t1, v1), clamped outside.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A smooth start and stop from (t0, v0) to (t1, v1) (flat tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    /// Adds a key in time order; returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    /// Replaces the keys (sorted by time here).
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    /// Time span of the keys (0 when fewer than two).
    float duration() const;

private:
    float EvaluateInside(float t) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
