#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/PrefabLoader.h"

namespace engine {
namespace {

// The clip resource for these tests: tests/audio/data/beep.ogg, a quarter second, looped so it
// is still playing whenever a check looks.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_.Open());
        Resources::SetRoot(RAGSWING_SOURCE_DIR "/tests/audio/data");
        beep_ = Resources::Load<AudioClipAsset>("beep");
        ASSERT_NE(beep_, nullptr);
    }
    void TearDown() override { Resources::UnloadAll(); }

    AudioSource* MakeSource(bool playOnAwake, bool startActive = true) {
        GameObject* go = GameObject::Create("speaker");
        if (!startActive) go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = beep_;
        source->loop = true;
        source->playOnAwake = playOnAwake;
        if (startActive) {
            // Fields are set after creation here; a prefab sets them before its first wake.
            source->SetEnabled(false);
            source->SetEnabled(true);
        }
        return source;
    }

    Runtime runtime_;
    AudioDevice audio_;
    AudioClipAsset* beep_ = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectIsSwitchedOn) {
    AudioSource* source = MakeSource(true, false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // switched off: stays quiet
    EXPECT_FALSE(source->isPlaying());
    for (int round = 0; round < 2; ++round) {
        source->gameObject()->SetActive(true);
        EXPECT_TRUE(source->isPlaying()) << "round " << round;
        source->gameObject()->SetActive(false);
        EXPECT_FALSE(source->isPlaying()) << "round " << round;
    }
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeItWaitsForPlay) {
    AudioSource* source = MakeSource(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->SetVolume(0.25f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->clip = nullptr;
    source->Play();  // nothing to play: harmless
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
    // One voice only: when the source holds it, nothing else can play.
    audio_.Close();
    ASSERT_TRUE(audio_.Open({.voices = 1}));
    AudioSource* source = MakeSource(true);
    ASSERT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_FALSE(audio_.Play(beep_->clip()).valid());
    DestroyImmediate(source->gameObject());
    EXPECT_TRUE(audio_.Play(beep_->clip()).valid());
}

TEST_F(AudioSourceTest, PrefabFieldsReachTheSound) {
    auto prefab = PrefabLoader::LoadText(R"({
        "name": "Speaker",
        "components": [{"type": "AudioSource", "clip": {"asset": "beep"}, "volume": 0.5,
                        "loop": true, "playOnAwake": true}]
    })",
                                         "Speaker.prefab.json");
    ASSERT_NE(prefab, nullptr);
    GameObject* speaker = Instantiate(prefab->root());
    auto* source = speaker->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.get(), beep_);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());  // woken with its fields set: playOnAwake took effect

    // A clip path that names no file fails the load with the field named in the log.
    EXPECT_EQ(PrefabLoader::LoadText(
                  R"({"components": [{"type": "AudioSource", "clip": {"asset": "no-such"}}]})",
                  "Broken.prefab.json"),
              nullptr);
}

}  // namespace
}  // namespace engine
