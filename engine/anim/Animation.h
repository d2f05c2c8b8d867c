#pragma once
// Animation: the simple player. Plays its clip on its own object's hierarchy (on start with
// playAutomatically), loops when the clip loops, fires the clip's events.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation final : public Component {
    RAGSWING_COMPONENT(Animation, Component)
public:
    Ref<AnimationClip> clip;
    bool playAutomatically = true;
    float speed = 1;  ///< playback rate, 1 = the clip's own

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the clip.
    float time() const { return time_; }

    void OnEnable() override;
    void Update() override;
    /// Advances playback by `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);
    static void Reflect(TypeBuilder<Animation>& t);

private:
    void ApplyClipAt(AnimationClip* c, float seconds);
    bool playing_ = false;
    float time_ = 0;
    // The clip bound to this object's hierarchy and the pose buffer, kept from frame to frame.
    ClipBinding binding_;
    std::vector<PoseSample> pose_;
};

}  // namespace engine
