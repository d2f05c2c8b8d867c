/*
 * Plays one clip on the component's own hierarchy. Play rewinds and poses at second 0; after that
 * Update hands the frame time to Advance, which moves the time, fires the events it crossed and
 * then writes the pose. Stop halts time only, so the last pose stays.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::OnEnable() {
    if (playAutomatically && clip) Play();
}

void Animation::Play() {
    playing_ = clip != nullptr;
    time_ = 0;
    if (playing_) {
        ApplyClipAt(clip.get(), 0);
        clip->FireEvents(gameObject(), -1, 0);
    }
}

void Animation::ApplyClipAt(AnimationClip* c, float seconds) {
    binding_.Bind(c, gameObject());
    // Sample appends, so without this the values of earlier frames would pile up in the buffer.
    pose_.clear();
    c->Sample(binding_, seconds, pose_);
    ApplyPose(pose_);
}

void Animation::Stop() {
    playing_ = false;
}

void Animation::Update() {
    Advance(Time::deltaTime());
}

void Animation::Advance(float dt) {
    AnimationClip* c = clip.get();
    if (!playing_ || !c || dt <= 0) return;
    float from = time_, to = time_ + dt * speed;
    if (to >= c->length) {
        if (c->loop) {
            // Events up to the end, then from the start of the next pass.
            c->FireEvents(gameObject(), from, c->length);
            // With length 1, from 0.9 and to 1.2 the time wraps to about 0.2; the -1 below lets an
            // event at 0 count.
            to = std::fmod(to, c->length);
            c->FireEvents(gameObject(), -1, to);
        } else {
            c->FireEvents(gameObject(), from, c->length);
            to = c->length;
            playing_ = false;
        }
    } else {
        c->FireEvents(gameObject(), from, to);
    }
    time_ = to;
    ApplyClipAt(c, time_);
}

void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed)
        .Method("Play", &Animation::Play)
        .Method("Stop", &Animation::Stop);
}

RAGSWING_REGISTER_COMPONENT(Animation)

}  // namespace engine
