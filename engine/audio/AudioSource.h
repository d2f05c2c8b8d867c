#pragma once
// AudioSource: a component that plays a clip on the current AudioDevice with its volume and loop
// settings. With playOnAwake it starts each time its object is switched on (and when it is
// created on an active object); switching the object off or disabling the component stops it.
//
// In a prefab: {"type": "AudioSource", "clip": {"asset": "Sounds/Swing"}, "volume": 0.8,
//               "loop": false, "playOnAwake": true}
// Clips load from assets/Resources/<path>.ogg or .wav.

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

/// A sound file as a resource, so prefabs can name it by path.
class AudioClipAsset final : public Object {
public:
    explicit AudioClipAsset(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

private:
    std::shared_ptr<AudioClip> clip_;
};

class AudioSource final : public Component {
    RAGSWING_COMPONENT(AudioSource, Component)
public:
    Ref<AudioClipAsset> clip;  ///< what Play plays
    float volume = 1;          ///< 0..1; change a playing sound's with SetVolume
    bool loop = false;         ///< repeat until stopped
    bool playOnAwake = true;   ///< play each time the object is switched on

    /// Starts the clip from the beginning (stopping what this source was playing). Does nothing
    /// while the component is disabled or its object switched off.
    void Play();
    void Stop();
    bool isPlaying() const;
    void SetVolume(float value);
    /// Plays another clip once over whatever this source plays, at volume x `volumeScale`.
    void PlayOneShot(AudioClipAsset* other, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    VoiceHandle voice_;
};

}  // namespace engine
