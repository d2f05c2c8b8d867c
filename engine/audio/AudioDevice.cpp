/*
 * Loads sound clips and plays them on the voices of SDL_mixer, which is shared by the whole
 * process, so one device at a time may hold it. A clip is decoded at load if the mixer is open,
 * otherwise its bytes wait for the first Play on an open device. Play picks a free voice and
 * returns a handle stamped with that voice's serial, which later calls check before touching the
 * voice. Close undoes Open in reverse order and empties the per-voice tables.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// SDL_mixer is one mixer per process; this marks that some AudioDevice holds it.
bool g_mixerOwned = false;
// Set by Open even when no sound device can be had, and cleared only when that AudioDevice is
// destroyed, not by Close.
AudioDevice* g_current = nullptr;

// Mix_QuerySpec returns how many times the mixer has been opened, so zero means closed.
bool MixerOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

// NaN fails the comparison and becomes 0, so it never reaches the integer volume conversion.
float Clamp01(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

// Checks only the container signatures. In a WAV, bytes 4 to 7 between the two tags hold a size,
// which is skipped.
bool LooksLikeSound(std::span<const uint8_t> b) {
    const bool wav = b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
                     std::memcmp(b.data() + 8, "WAVE", 4) == 0;
    const bool ogg = b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    return wav || ogg;
}

}  // namespace

// ---- AudioClip ----------------------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("audio clip {}: cannot open the file", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return FromBytes(bytes, file.string());
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::span<const uint8_t> bytes, std::string name) {
    if (!LooksLikeSound(bytes)) {
        Log::Error("audio clip {}: not a WAV or OGG file", name);
        return nullptr;
    }
    // Decode passes the size to SDL as an int, so anything larger would not fit.
    if (bytes.size() > size_t(INT32_MAX)) {
        Log::Error("audio clip {}: too large", name);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    // Decoding converts to the mixer's output format, so it has to wait until that format is
    // known.
    if (!MixerOpen()) {
        clip->undecoded_.assign(bytes.begin(), bytes.end());  // decoded once a device opens
        return clip;
    }
    if (!clip->Decode(bytes)) return nullptr;
    return clip;
}

bool AudioClip::Decode(std::span<const uint8_t> bytes) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_mixer free the reader, on failure as well. The bytes need to live only until
    // this call returns.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error("audio clip {}: cannot decode ({})", name_, Mix_GetError());
        decodeFailed_ = true;
        return false;
    }
    chunk_ = chunk;
    // Length is bytes over frame size over rate: for 16-bit stereo a frame is 4 bytes, so 352800
    // bytes at 44100 Hz are 88200 frames, or 2 seconds.
    const int frameBytes = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes > 0 && frequency > 0)
        length_ = float(chunk->alen) / float(frameBytes) / float(frequency);
    return true;
}

// Voices hold only the raw chunk, not a share of the clip, so dropping the last shared_ptr cuts
// its sound off. Keep the clip alive for as long as it should be heard.
AudioClip::~AudioClip() {
    if (!chunk_) return;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        // A voice must never read a freed clip.
        const int voices = Mix_AllocateChannels(-1);
        for (int v = 0; v < voices; ++v)
            if (Mix_GetChunk(v) == chunk_) Mix_HaltChannel(v);
    }
    Mix_FreeChunk(chunk_);
}

// ---- AudioDevice --------------------------------------------------------------------------------

AudioDevice::~AudioDevice() {
    Close();
    if (g_current == this) g_current = nullptr;
}

AudioDevice& AudioDevice::Current() {
    static AudioDevice silent;
    return g_current ? *g_current : silent;
}

bool AudioDevice::Open(const Settings& requested) {
    // Already open counts as success, and the requested settings are ignored; changing them takes
    // a Close first.
    if (open_) return true;
    if (g_mixerOwned) {
        Log::Warning("audio: a sound device is already open; this one stays silent");
        return false;
    }
    // Set before anything can fail, so a device that ends up silent is still the current one and
    // its onPlay still sees each request.
    g_current = this;
    Settings s = requested;
    s.frequency = std::clamp(s.frequency, 8000, 192000);
    s.channels = std::clamp(s.channels, 1, 2);
    s.bufferSamples = std::clamp(s.bufferSamples, 128, 16384);
    s.voices = std::clamp(s.voices, 1, 256);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device ({}); playing silently", SDL_GetError());
        return false;
    }
    subsystemStarted_ = true;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("audio: OGG decoding unavailable ({}); WAV only", Mix_GetError());
    if (Mix_OpenAudio(s.frequency, MIX_DEFAULT_FORMAT, s.channels, s.bufferSamples) != 0) {
        Log::Warning("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        // Undoes the earlier steps and clears the flag, so Close will not quit the subsystem a
        // second time and Open can be tried again.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    // The tables are sized by the count the mixer actually granted; voiceCount() reads it back
    // from serials_.
    const int voices = Mix_AllocateChannels(s.voices);
    serials_.assign(size_t(voices), 0);
    volumes_.assign(size_t(voices), 1.0f);
    open_ = true;
    g_mixerOwned = true;
    Log::Info("audio: {} Hz, {} channel(s), {} voices, driver {}", s.frequency, s.channels, voices,
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

// Each part runs only if its flag is set, so repeated calls, or a call after a failed Open, do
// nothing. Clearing the tables drops voiceCount() to 0, which leaves the volume loops with nothing
// to visit.
void AudioDevice::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
        g_mixerOwned = false;
        serials_.clear();
        volumes_.clear();
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

// The range tests must come before the index. If voice 3 was handed out with serial 5 and is then
// reused, its serial becomes 6 and the old handle no longer matches.
bool AudioDevice::Owns(VoiceHandle v) const {
    return open_ && v.voice >= 0 && v.voice < voiceCount() && serials_[size_t(v.voice)] == v.serial;
}

// Scales to the mixer's 0 to 128 range: voice 0.5 and master 0.5 give 32.
void AudioDevice::ApplyVolume(int voice) {
    Mix_Volume(voice, int(std::lround(volumes_[size_t(voice)] * master_ * MIX_MAX_VOLUME)));
}

VoiceHandle AudioDevice::Play(const std::shared_ptr<AudioClip>& clip, PlayOptions options) {
    if (!clip) return {};
    if (onPlay) onPlay(*clip, options);
    if (!open_) return {};
    // First play of a clip loaded while the mixer was closed. The bytes are moved out and released
    // after this one attempt, whether or not it succeeds.
    if (!clip->chunk_ && !clip->decodeFailed_ && !clip->undecoded_.empty()) {
        std::vector<uint8_t> bytes = std::move(clip->undecoded_);
        clip->undecoded_.clear();
        clip->Decode(bytes);
    }
    if (!clip->chunk_) return {};
    // Takes the lowest free voice; a sound that is already playing is never cut off to make room.
    for (int v = 0; v < voiceCount(); ++v) {
        if (Mix_Playing(v)) continue;
        volumes_[size_t(v)] = Clamp01(options.volume);
        ApplyVolume(v);  // before it starts, so the first samples are already at volume
        if (Mix_PlayChannel(v, clip->chunk_, options.loop ? -1 : 0) < 0) {
            Log::Error("audio: cannot play {} ({})", clip->name_, Mix_GetError());
            return {};
        }
        // Incremented only after a successful start, so the first playing on a voice gets serial
        // 1.
        return VoiceHandle{v, ++serials_[size_t(v)]};
    }
    Log::Debug("audio: every voice is busy; {} not played", clip->name_);
    return {};
}

void AudioDevice::Stop(VoiceHandle voice) {
    if (Owns(voice)) Mix_HaltChannel(voice.voice);
}

void AudioDevice::StopAll() {
    if (open_) Mix_HaltChannel(-1);
}

// A paused voice still counts as playing.
bool AudioDevice::IsPlaying(VoiceHandle voice) const {
    return Owns(voice) && Mix_Playing(voice.voice) != 0;
}

void AudioDevice::SetVolume(VoiceHandle voice, float volume) {
    if (!Owns(voice)) return;
    volumes_[size_t(voice.voice)] = Clamp01(volume);
    ApplyVolume(voice.voice);
}

// Voice volumes are stored without the master, so lowering and restoring it loses nothing. On a
// silent device the loop is empty, but the value is kept for later plays.
void AudioDevice::SetMasterVolume(float volume) {
    master_ = Clamp01(volume);
    for (int v = 0; v < voiceCount(); ++v) ApplyVolume(v);
}

void AudioDevice::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
