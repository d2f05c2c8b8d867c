#pragma once
// Writes RGBA8 pictures as a video file: H.264 in MP4 (libavcodec, libavformat, libswscale), at a
// fixed frame rate, for a clip of a throw a player can share. The file is written beside its
// final name and moved there by Finish, so a failed or interrupted recording never leaves a
// broken video under the name asked for. Errors are logged with the file name and returned as
// false, never crashed. One thread at a time.
//
//   engine::VideoEncoder video;
//   if (!video.Open("throw.mp4", {.width = 540, .height = 960, .fps = 30})) return;
//   for (...) video.AddFrame(RenderSystem::ReadPixels(540, 960));
//   video.Finish();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct Image;

struct VideoEncoderSettings {
    int width = 540;   ///< pixels, even
    int height = 960;  ///< pixels, even
    int fps = 30;      ///< frames per second
    /// Constant quality, 0 (lossless) to 51 (worst); 23 is the encoder's usual balance.
    int quality = 23;
};

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();  ///< an unfinished recording is abandoned: its file is removed
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    /// Starts a recording into `file` (its folder must exist). False (logged, and in `error()`)
    /// when the size or rate is unusable, no H.264 encoder is available or the file cannot be
    /// made.
    bool Open(const std::filesystem::path& file, const VideoEncoderSettings& settings = {});
    bool isOpen() const { return impl_ != nullptr; }

    /// Adds one frame: `rgba` holds width * height RGBA8 pixels, bottom row first (the engine's
    /// picture order). False (logged) when not open or the encoder fails; the recording is then
    /// abandoned.
    bool AddFrame(const uint8_t* rgba);
    /// The same for a picture, which must have the recording's size.
    bool AddFrame(const Image& picture);

    /// Ends the recording: the encoder's last frames, the file's index, the file under its name.
    /// False (logged) when nothing was open, no frame was added or writing failed.
    bool Finish();

    /// Frames added so far.
    long frameCount() const { return frames_; }
    const std::filesystem::path& file() const { return file_; }
    /// What went wrong last, for the caller's message; empty when all went well.
    const std::string& error() const { return error_; }

private:
    struct Impl;
    bool Fail(const std::string& what);
    void Abandon();

    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    std::filesystem::path partFile_;
    VideoEncoderSettings settings_;
    long frames_ = 0;
    std::string error_;
};

}  // namespace engine
