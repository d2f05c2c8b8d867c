#pragma once
// The game's sound output: one mixer with a fixed number of voices, and clips (WAV, OGG) played
// on them by handle. When no sound device can be opened (a server, a test, a phone whose audio
// failed) the device is silent: clips still load, Play returns an empty handle and nothing else
// changes. SDL_AUDIODRIVER=dummy gives a real mixer with no speaker, for tests. Main thread only.
//
//   engine::AudioDevice audio;
//   audio.Open();
//   auto clip = engine::AudioClip::Load(assets / "Sounds/swing.ogg");
//   engine::VoiceHandle v = audio.Play(clip, {.volume = 0.8f, .loop = true});
//   audio.Stop(v);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

/// Decoded sound, ready to play on the open device (or a silent stand-in when there is none).
class AudioClip {
public:
    /// Loads a WAV or OGG file; null (logged with the file name) when it is missing or unreadable.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    /// Same from bytes in memory; `name` is for logs.
    static std::shared_ptr<AudioClip> FromBytes(std::span<const uint8_t> bytes, std::string name);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    /// Seconds; 0 while the clip is not decoded (loaded while no device was open).
    float length() const { return length_; }
    /// Whether the clip holds decoded sound. A clip loaded while no device was open keeps its
    /// bytes and is decoded when first played on an open device.
    bool audible() const { return chunk_ != nullptr; }

private:
    friend class AudioDevice;
    AudioClip() = default;
    bool Decode(std::span<const uint8_t> bytes);
    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
    float length_ = 0;
    std::vector<uint8_t> undecoded_;  // the file's bytes until a device is open to decode them
    bool decodeFailed_ = false;
};

/// Refers to one playing of a clip. Reads as stopped once that playing ends, even if its voice
/// is reused for another sound. Default-constructed: no voice (what a silent device returns).
struct VoiceHandle {
    int voice = -1;
    uint32_t serial = 0;
    bool valid() const { return voice >= 0; }
};

struct PlayOptions {
    float volume = 1;   ///< 0..1, clamped
    bool loop = false;  ///< repeat until stopped
};

class AudioDevice {
public:
    struct Settings {
        int frequency = 44100;     ///< samples per second
        int channels = 2;          ///< 1 mono, 2 stereo
        int bufferSamples = 1024;  ///< per mixing buffer; lower is quicker, higher is safer
        int voices = 32;           ///< sounds that can play at once
    };

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the sound device. Returns true with real output; false when none could be had
    /// (logged once) and the device stays silent. Only one device can be open in a process.
    bool Open(const Settings& settings);
    bool Open() { return Open(Settings{}); }
    /// Stops every voice and releases the device; clips loaded on it fall silent.
    void Close();
    bool isSilent() const { return !open_; }

    /// The device audio-source components play on: the one most recently opened (whether it got
    /// a sound device or stayed silent), else a silent stand-in that is never opened.
    static AudioDevice& Current();
    int voiceCount() const { return int(serials_.size()); }

    /// Starts the clip on a free voice. An empty handle when silent, the clip is null or not
    /// audible, or every voice is busy.
    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, PlayOptions options = {});
    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
        return Play(clip, PlayOptions{volume, loop});
    }
    void Stop(VoiceHandle voice);
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    /// Volume of one playing voice, 0..1 (times the master volume).
    void SetVolume(VoiceHandle voice, float volume);
    /// 0..1, applied to every voice.
    void SetMasterVolume(float volume);
    float masterVolume() const { return master_; }
    /// Pauses or resumes every voice (the application going to the background).
    void SetPaused(bool paused);

    /// Called for every Play of a clip, silent or not, before a voice is sought: lets tests and
    /// tools see which sounds the game asked for without a sound device.
    std::function<void(const AudioClip& clip, const PlayOptions& options)> onPlay;

private:
    bool Owns(VoiceHandle voice) const;
    void ApplyVolume(int voice);

    bool open_ = false;
    bool subsystemStarted_ = false;
    float master_ = 1;
    std::vector<uint32_t> serials_;
    std::vector<float> volumes_;
};

}  // namespace engine
