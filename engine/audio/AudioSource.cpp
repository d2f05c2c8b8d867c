/*
 * Plays a component's clip on the current AudioDevice and registers the loader that turns sound
 * files into AudioClipAsset resources. Play keeps the device's handle in voice_, through which
 * Stop, SetVolume and isPlaying reach that sound later. The enable, disable and destroy callbacks
 * go through the same Play and Stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Sound files as resources: "Sounds/Swing" reads assets/Resources/Sounds/Swing.ogg (or .wav).
[[maybe_unused]] const bool g_clipLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(AudioClipAsset), {".ogg", ".wav"},
        [](const std::string& file, const std::string&) -> std::unique_ptr<Object> {
            auto clip = AudioClip::Load(file);
            if (!clip) return nullptr;  // logged with the file name
            return std::make_unique<AudioClipAsset>(std::move(clip));
        });
    // The value only gives the static initialiser something to store; the registration is its side
    // effect.
    return true;
}();

}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("SetVolume", &AudioSource::SetVolume);
}

void AudioSource::Play() {
    AudioDevice& audio = AudioDevice::Current();
    // Comes before the checks below, so a source without a clip or switched off still ends its
    // previous sound.
    audio.Stop(voice_);
    voice_ = {};
    AudioClipAsset* asset = clip.get();
    // A switched-off source stays quiet, as in the big engines.
    if (!asset || !isActiveAndEnabled()) return;
    voice_ = audio.Play(asset->clip(), PlayOptions{volume, loop});
}

void AudioSource::Stop() {
    AudioDevice::Current().Stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    return AudioDevice::Current().IsPlaying(voice_);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    AudioDevice::Current().SetVolume(voice_, value);
}

void AudioSource::PlayOneShot(AudioClipAsset* other, float volumeScale) {
    if (!other || !isActiveAndEnabled()) return;
    // The returned handle is not kept, so Stop and SetVolume do not reach this sound. Volume 0.5
    // with scale 0.5 plays at 0.25.
    AudioDevice::Current().Play(other->clip(), PlayOptions{volume * volumeScale, false});
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

RAGSWING_REGISTER_COMPONENT(AudioSource)

}  // namespace engine
