#pragma once
// VideoPlayer: plays a local video file into a RawImage (ad creatives, video banners). The file
// is a path below assets/Resources ("Video/test-pattern.mp4") or a full path (a downloaded
// creative). Frames follow unscaled time, so a video keeps playing while the game is paused.
//
// In a prefab:
//   {"type": "VideoPlayer", "file": "Video/test-pattern.mp4", "isLooping": true,
//    "playOnAwake": true, "targetImage": {"ref": "Screen"}}
// From code: player->file = path; player->Prepare(); ... if (player->isPrepared()) player->Play();

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class VideoDecoder;
}

namespace engine::ui {

class CanvasTexture;
class RawImage;

class VideoPlayer final : public Component {
    RAGSWING_COMPONENT(VideoPlayer, Component)
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string file;  ///< below assets/Resources, or a full path
    bool playOnAwake = true;
    bool isLooping = true;
    Ref<RawImage> targetImage;  ///< shows the frames; the object's own RawImage when not given
    Event prepareCompleted;     ///< the first frame is ready
    Event loopPointReached;     ///< the end was reached (each pass when looping)

    /// Opens the file and decodes its first frame into texture(). False (logged) when it cannot.
    bool Prepare();
    bool isPrepared() const;
    void Play();
    void Pause();
    /// Stops and goes back to the first frame.
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the current pass.
    double time() const;
    /// The frame picture (null until prepared).
    const std::shared_ptr<CanvasTexture>& texture() const { return texture_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<VideoPlayer>& t);

private:
    void Upload();
    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<CanvasTexture> texture_;
    std::string preparedFile_;
    std::string failedFile_;  // a file that would not open: not retried (nor logged) again
    uint64_t uploadedSerial_ = 0;
    int loopsSeen_ = 0;
    bool playing_ = false;
};

}  // namespace engine::ui
