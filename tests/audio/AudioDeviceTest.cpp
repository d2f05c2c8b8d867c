/*
 * Checks how audio clips and an audio device work together, from loading bytes to playing,
 * stopping and closing. MakeWav builds tones in memory, AudioClip turns them into clips, and Play
 * returns a handle through which a test follows its voice. SDL reads the driver name from the
 * environment, so the fixture sets it before a test calls Open. Mixing runs in real time: a voice
 * that should end by itself is polled with WaitUntil, while checks that a voice still sounds use
 * five-second or looped clips.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

// A mono 16-bit PCM WAV of a sine tone.
std::vector<uint8_t> MakeWav(float seconds, int rate = 22050) {
    // The cast drops a part frame: 0.05 s at 22050 Hz is 1102.5, so 1102 frames and 2204 data
    // bytes.
    const int frames = int(seconds * float(rate));
    const uint32_t dataBytes = uint32_t(frames) * 2;
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n) {
        b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // Integers go in with the host's byte order. RIFF fields are little-endian, so the host must
    // be too.
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put("RIFF", 4), u32(36 + dataBytes), put("WAVE", 4);
    put("fmt ", 4), u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate) * 2), u16(2),
        u16(16);
    put("data", 4), u32(dataBytes);
    // The peak of 8000 stays well inside 16 bits. Going through int16_t first keeps the bit
    // pattern of negative samples.
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.2))));
    return b;
}

// Polls every 10 ms on a clock that never steps back. The last call to done() catches a condition
// that came true during the final sleep.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class AudioDeviceTest : public ::testing::Test {
protected:
    // The dummy driver mixes in real time with no speaker.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(AudioDeviceTest, SilentWithoutADeviceAndHarmless) {
    // Replaces the fixture's driver for this test only, since SetUp overwrites the variable again
    // before the next one.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioDevice audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_TRUE(audio.isSilent());
    auto clip = AudioClip::FromBytes(MakeWav(0.1f), "tone.wav");
    ASSERT_NE(clip, nullptr);  // clips still load, so game code needs no special case
    EXPECT_FALSE(clip->audible());
    std::vector<std::string> asked;
    audio.onPlay = [&](const AudioClip& c, const PlayOptions&) { asked.push_back(c.name()); };
    VoiceHandle v = audio.Play(clip, {.volume = 1, .loop = true});
    EXPECT_EQ(asked, std::vector<std::string>{"tone.wav"});  // still observable
    EXPECT_FALSE(v.valid());
    EXPECT_FALSE(audio.IsPlaying(v));
    // The handle is invalid and no device is open, so the test here is that each call simply
    // returns.
    audio.SetVolume(v, 0.5f);
    audio.Stop(v);
    audio.StopAll();
    audio.SetPaused(true);
    audio.SetMasterVolume(0.3f);
    audio.Close();
}

TEST_F(AudioDeviceTest, PlaysStopsAndEndsVoicesByHandle) {
    AudioDevice audio;
    ASSERT_TRUE(audio.Open({.voices = 4}));
    auto shortClip = AudioClip::FromBytes(MakeWav(0.05f), "short.wav");
    auto longClip = AudioClip::FromBytes(MakeWav(5.0f), "long.wav");
    ASSERT_TRUE(shortClip && longClip);
    EXPECT_NEAR(longClip->length(), 5.0f, 0.01f);

    VoiceHandle once = audio.Play(shortClip);
    VoiceHandle looped = audio.Play(shortClip, {.volume = 0.5f, .loop = true});
    VoiceHandle held = audio.Play(longClip);
    ASSERT_TRUE(once.valid() && looped.valid() && held.valid());
    EXPECT_TRUE(audio.IsPlaying(held));
    // A clip played once ends by itself; a looped one goes on until stopped.
    EXPECT_TRUE(WaitUntil([&] { return !audio.IsPlaying(once); }, 3.0));
    // Both voices play the same 0.05 s clip and started together, so without looping this one
    // would be over by now or very soon.
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    audio.Stop(held);
    EXPECT_FALSE(audio.IsPlaying(held));
}

TEST_F(AudioDeviceTest, StaleHandlesNeverTouchTheNextSoundOnTheirVoice) {
    AudioDevice audio;
    // A single voice forces the second sound onto the voice the first one had.
    ASSERT_TRUE(audio.Open({.voices = 1}));
    auto clip = AudioClip::FromBytes(MakeWav(5.0f), "long.wav");
    VoiceHandle first = audio.Play(clip);
    EXPECT_FALSE(audio.Play(clip).valid());  // the only voice is busy
    audio.Stop(first);
    VoiceHandle second = audio.Play(clip);
    ASSERT_TRUE(second.valid());
    // The voice numbers match, so the handles must differ in something else for the stale one to
    // be told apart.
    EXPECT_EQ(second.voice, first.voice);
    EXPECT_FALSE(audio.IsPlaying(first));
    audio.Stop(first);
    EXPECT_TRUE(audio.IsPlaying(second));
}

TEST_F(AudioDeviceTest, LoadsOggAndRefusesBrokenClips) {
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    auto ogg = AudioClip::Load(RAGSWING_SOURCE_DIR "/tests/audio/data/beep.ogg");
    ASSERT_NE(ogg, nullptr);
    EXPECT_NEAR(ogg->length(), 0.25f, 0.02f);

    std::vector<uint8_t> wav = MakeWav(0.2f);
    // Bytes 0 to 19 are the RIFF header and the chunk's own header, so 30 bytes keep 10 of the 16
    // format bytes.
    std::vector<uint8_t> cut(wav.begin(), wav.begin() + 30);  // header cut inside "fmt "
    std::vector<uint8_t> badFormat = wav;
    // Byte 20 is the low byte of the format tag, which MakeWav writes as 1.
    badFormat[20] = 0x55;  // an unknown sample encoding
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}},
                 {"text", {'h', 'e', 'l', 'l', 'o'}},
                 {"cut", cut},
                 {"unknown encoding", badFormat}};
    for (const auto& c : cases) EXPECT_EQ(AudioClip::FromBytes(c.bytes, c.name), nullptr) << c.name;
    EXPECT_EQ(AudioClip::Load("/nonexistent/clip.ogg"), nullptr);
}

TEST_F(AudioDeviceTest, ClipsLoadedBeforeTheDeviceOpensPlayOnceItIs) {
    auto early = AudioClip::FromBytes(MakeWav(0.5f), "early.wav");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->audible());
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_EQ(&AudioDevice::Current(), &audio);
    VoiceHandle v = audio.Play(early);
    EXPECT_TRUE(v.valid());
    // Checked after Play, so the test leaves open whether opening or playing makes the clip
    // audible.
    EXPECT_TRUE(early->audible());
    EXPECT_NEAR(early->length(), 0.5f, 0.01f);
}

TEST_F(AudioDeviceTest, DestroyingAPlayingClipStopsItsVoice) {
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    auto clip = AudioClip::FromBytes(MakeWav(5.0f), "long.wav");
    VoiceHandle v = audio.Play(clip, {.loop = true});
    ASSERT_TRUE(audio.IsPlaying(v));
    // The voice loops and would not end by itself, so only the clip's destruction can make the
    // next check pass.
    clip.reset();
    EXPECT_FALSE(audio.IsPlaying(v));
}

TEST_F(AudioDeviceTest, OnlyOneDeviceOpensAtATime) {
    AudioDevice first, second;
    ASSERT_TRUE(first.Open());
    EXPECT_FALSE(second.Open());
    EXPECT_TRUE(second.isSilent());
    first.Close();
    // A failed Open must not spoil the object: the same device opens once the first has closed.
    EXPECT_TRUE(second.Open());
}

}  // namespace
}  // namespace engine
