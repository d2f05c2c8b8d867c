/*
 * Keeps keys sorted by time and evaluates a value between them. Evaluate deals with empty,
 * single-key and non-finite cases, folds times outside the keys back by the wrap modes, and leaves
 * the rest to EvaluateInside, whose binary search depends on the sorted order.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the line shrinks to one key and v1 is dropped.
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, s}, {t1, v1, s, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Non-finite times cannot be ordered; such keys are dropped.
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    // Unlike AddKey, this accepts keys with equal times and keeps their given order; the last of
    // them supplies the value at that time.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::duration() const {
    return keys_.size() < 2 ? 0 : keys_.back().time - keys_.front().time;
}

float AnimationCurve::EvaluateInside(float t) const {
    // keys_.size() >= 2 and front().time <= t <= back().time.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    // At exactly the last key's time no key lies beyond, so there is no segment to blend.
    if (hi == keys_.end()) return keys_.back().value;
    if (hi == keys_.begin()) return keys_.front().value;
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Holding the value here also keeps infinity out of the sums below.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are per unit of time while s runs 0 to 1, hence the dt factors. With flat tangents,
    // 0 to 10 over 2 seconds at 0.5 gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_[0].value;
    if (!std::isfinite(time))
        return std::isnan(time) ? keys_[0].value : (time > 0 ? keys_.back().value : keys_[0].value);
    float t0 = keys_.front().time, t1 = keys_.back().time, len = t1 - t0;
    if (len <= 0) return keys_.back().value;
    auto wrap = [&](WrapMode mode, float t) {
        switch (mode) {
            case WrapMode::Clamp:
                return std::clamp(t, t0, t1);
            case WrapMode::Loop: {
                float r = std::fmod(t - t0, len);
                // fmod keeps the sign: with keys from 1 to 3, time 0.5 gives -0.5, then 1.5, so
                // 2.5 is read.
                if (r < 0) r += len;
                return t0 + r;
            }
            case WrapMode::PingPong: {
                float r = std::fmod(t - t0, 2 * len);
                if (r < 0) r += 2 * len;
                // With keys from 0 to 2, time 3 is past the turn and reads at 4 - 3 = 1.
                return t0 + (r <= len ? r : 2 * len - r);
            }
        }
        return t;
    };
    if (time < t0) return EvaluateInside(wrap(preWrapMode, time));
    if (time > t1) return EvaluateInside(wrap(postWrapMode, time));
    return EvaluateInside(time);
}

}  // namespace engine
