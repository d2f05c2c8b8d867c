#pragma once
// AnimationClip: keyframed curves on the transforms of a hierarchy, with events. Assets
// ".anim.json" below assets/Resources:
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "Arm/Hand", "property": "localEulerAngles.z",
//                "keys": [[0, 0], [0.5, 45], [1, 0]]}],
//    "events": [{"time": 0.5, "function": "Play", "arg": 2}]}
// Properties: localPosition.x|y|z, localEulerAngles.x|y|z (degrees), localScale.x|y|z. "path" is
// a "Child/Grandchild" path from the animated object ("" itself). An event calls the named
// operation (declared with TypeBuilder::Method) on every component of the animated object that
// has it, with the optional bool, integer, number or string argument.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;

enum class ClipChannel : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ
};

struct ClipCurve {
    std::string path;
    ClipChannel channel = ClipChannel::PositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0;  ///< seconds into the clip
    std::string function;
    MethodArg arg;
};

/// Channel values of a sampled pose, ready to blend and apply.
struct PoseSample {
    Transform* target;
    ClipChannel channel;
    float value;
};

class AnimationClip;

/// The transforms a clip's curves drive under one root object, found by path once and again only
/// when the root's hierarchy changes (Transform::hierarchyVersion), so that a player does no name
/// lookups per frame. Targets are weak handles: one destroyed under the binding reads as missing.
class ClipBinding {
public:
    /// Makes the binding fit `clip` on `root`: resolves the paths when either differs from the
    /// last call or the hierarchy under `root` changed since; otherwise costs a comparison.
    void Bind(const AnimationClip* clip, GameObject* root);
    const AnimationClip* clip() const { return clip_.get(); }
    /// The target of curve `index`, or null when its path leads nowhere.
    Transform* target(size_t index) const;

private:
    Ref<const AnimationClip> clip_;
    Ref<GameObject> root_;
    uint32_t version_ = 0;
    std::vector<Ref<Transform>> targets_;  ///< one per curve
};

class AnimationClip final : public Object {
public:
    float length = 1;  ///< seconds
    bool loop = false;
    /// Fixed once the clip plays: bindings resolve the paths once.
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;

    /// Appends the clip's values at `time` seconds to `out`, on the transforms `binding` holds for
    /// this clip (curves whose path leads nowhere are skipped).
    void Sample(const ClipBinding& binding, float time, std::vector<PoseSample>& out) const;
    /// Samples and applies at once on the hierarchy under `root`, finding the paths afresh: for
    /// one-off poses; players keep a ClipBinding and pose buffers instead.
    void SampleAnimation(GameObject* root, float time) const;
    /// Calls the events with from < time <= to on `root`'s components (times in seconds inside
    /// one pass of the clip).
    void FireEvents(GameObject* root, float from, float to) const;

    static bool ChannelFromName(std::string_view name, ClipChannel& out);
};

/// Writes blended pose values to their transforms (channels not given keep their values).
void ApplyPose(const std::vector<PoseSample>& pose);
/// Blends b over a into `out` (replacing its contents): channels in both are interpolated by t,
/// channels in one only keep their value.
void BlendPoses(const std::vector<PoseSample>& a, const std::vector<PoseSample>& b, float t,
                std::vector<PoseSample>& out);
std::vector<PoseSample> BlendPoses(const std::vector<PoseSample>& a,
                                   const std::vector<PoseSample>& b, float t);

/// Parses a ".anim.json" text; logs the file and field and returns null on a problem.
std::unique_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file);

}  // namespace engine
