#pragma once
// Plays a local video file into an RGBA8 picture. Advance(seconds) moves the playback clock and
// decodes up to the frame due at the new time (frames are shown by their presentation time,
// late ones skipped); at the end the video starts over when looping. Errors are logged with the
// file name and leave the decoder unprepared or finished, never crashed. Main thread only.
//
//   engine::VideoDecoder video(assets / "Resources/Video/creative.mp4");
//   if (video.Prepare()) { ...create a video.width() x video.height() texture... }
//   if (video.Advance(Time::deltaTime)) upload(video.pixels());

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    explicit VideoDecoder(std::filesystem::path file);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Sets the file to play (closing any open one); Prepare opens it.
    void SetFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    /// Opens the file, finds its video stream and decodes the first frame into pixels().
    /// Returns false (logged) when the file is missing, holds no decodable video or is too large.
    bool Prepare();
    bool isPrepared() const;
    /// Releases the file and the decoder.
    void Close();

    int width() const { return width_; }    ///< pixels
    int height() const { return height_; }  ///< pixels

    /// Start over at the end (default true).
    void SetLooping(bool loop) { looping_ = loop; }
    bool isLooping() const { return looping_; }

    /// Moves the playback clock on by `seconds` (negative counts as 0) and decodes the frame due
    /// then. Returns true when pixels() changed.
    bool Advance(double seconds);
    /// Back to the first frame.
    void Rewind();
    /// Reached the end without looping (or the stream broke off).
    bool isFinished() const { return finished_; }

    /// Seconds since the start of the current pass through the video.
    double time() const { return clock_; }
    /// Presentation time of the frame in pixels(), seconds from the start.
    double frameTime() const { return frameTime_; }
    /// Bumped each time pixels() changes, so a texture is uploaded only then.
    uint64_t frameSerial() const { return serial_; }
    /// How many times playback has started over.
    int loopCount() const { return loops_; }

    /// width * height RGBA8 pixels, bottom row first (origin bottom left).
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    /// Largest side accepted (pixels); larger videos are refused at Prepare.
    static constexpr int kMaxSide = 4096;

private:
    struct Impl;
    bool DecodeNext();
    bool Restart();
    void Present();

    std::filesystem::path file_;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
    bool looping_ = true;
    bool finished_ = false;
    double clock_ = 0;
    double frameTime_ = 0;
    uint64_t serial_ = 0;
    int loops_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
