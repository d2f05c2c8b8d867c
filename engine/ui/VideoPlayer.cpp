/*
 * Plays a video by copying decoded frames into a canvas texture that a RawImage shows. Play
 * prepares the file on demand, then Update advances the decoder, uploads a changed frame and
 * raises the loop and end events. Pausing or disabling just clears the playing flag, so the
 * decoder keeps its position.
 */
#include "engine/ui/VideoPlayer.h"

#include <cstring>
#include <filesystem>

#include "engine/base/Paths.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/scene/EventCodec.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoDecoder.h"

namespace engine::ui {

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.Field("file", &VideoPlayer::file)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("targetImage", &VideoPlayer::targetImage)
        .Field("prepareCompleted", &VideoPlayer::prepareCompleted)
        .Field("loopPointReached", &VideoPlayer::loopPointReached)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}
RAGSWING_REGISTER_COMPONENT(VideoPlayer)

VideoPlayer::VideoPlayer() = default;
// Defined here because unique_ptr needs the complete VideoDecoder type to delete it, and the
// header only forward-declares it.
VideoPlayer::~VideoPlayer() = default;

// Comparing the names makes a changed `file` count as unprepared, so the next Play opens the new
// one.
bool VideoPlayer::isPrepared() const {
    return decoder_ && decoder_->isPrepared() && preparedFile_ == file;
}

double VideoPlayer::time() const {
    return decoder_ ? decoder_->time() : 0;
}

bool VideoPlayer::Prepare() {
    if (isPrepared()) return true;
    if (!failedFile_.empty() && failedFile_ == file) return false;  // logged once already
    std::filesystem::path path(file);
    if (path.is_relative()) path = Paths::ResourcesDir() / path;
    decoder_ = std::make_unique<VideoDecoder>(path);
    decoder_->SetLooping(isLooping);
    preparedFile_.clear();
    if (!decoder_->Prepare()) {  // logged by the decoder with the file name
        failedFile_ = file;
        return false;
    }
    failedFile_.clear();
    preparedFile_ = file;
    texture_ = std::make_shared<CanvasTexture>(decoder_->width(), decoder_->height(),
                                               CanvasTextureFormat::RGBA8);
    // Both counters belong to the previous decoder, so they start over before the first Upload.
    uploadedSerial_ = 0;
    loopsSeen_ = 0;
    Upload();
    if (!targetImage) targetImage = GetComponent<RawImage>();
    if (RawImage* img = targetImage.get()) img->texture = texture_;
    // Raised last, so listeners already find the player prepared and the texture on its image.
    prepareCompleted.Invoke();
    return true;
}

void VideoPlayer::Upload() {
    if (!decoder_ || !texture_ || decoder_->frameSerial() == uploadedSerial_) return;
    const std::vector<uint8_t>& px = decoder_->pixels();
    if (px.size() == texture_->pixels().size()) {
        std::memcpy(texture_->pixels().data(), px.data(), px.size());
        texture_->Apply();
    }
    // Recorded even when the sizes differ and nothing was copied, so the same frame is not tried
    // again.
    uploadedSerial_ = decoder_->frameSerial();
}

void VideoPlayer::Play() {
    if (!isPrepared() && !Prepare()) return;
    if (decoder_->isFinished()) decoder_->Rewind();
    playing_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    if (decoder_ && decoder_->isPrepared()) {
        decoder_->Rewind();
        // Update does nothing while stopped, so the rewound frame must be uploaded here or the old
        // picture would stay.
        Upload();
    }
}

void VideoPlayer::Awake() {
    if (!targetImage) targetImage = GetComponent<RawImage>();
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !file.empty()) Play();
}

void VideoPlayer::OnDisable() {
    playing_ = false;
}

void VideoPlayer::Update() {
    if (!playing_ || !decoder_) return;
    // Passed on every frame so that a change to isLooping takes effect during playback.
    decoder_->SetLooping(isLooping);
    decoder_->Advance(Time::unscaledDeltaTime());
    Upload();
    // Several passes within one Advance raise a single event: going from 2 to 4 invokes it once.
    if (decoder_->loopCount() != loopsSeen_) {
        loopsSeen_ = decoder_->loopCount();
        loopPointReached.Invoke();
    }
    if (decoder_->isFinished()) {
        // Cleared before the event so that a listener calling Play restarts the video and the flag
        // stays set.
        playing_ = false;
        loopPointReached.Invoke();
    }
}

}  // namespace engine::ui
