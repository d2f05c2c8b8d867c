#pragma once
// Plays a video file through once with the engine's player and counts the frames it shows: what
// the tests of written videos read back.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/video/VideoDecoder.h"

namespace engine::test {

/// Frames `file` shows when played through at `fps`; -1 when it cannot be played. `reds`, when
/// given, receives each frame's red level at the middle of its bottom row.
inline int CountVideoFrames(const std::filesystem::path& file, int fps,
                            std::vector<int>* reds = nullptr) {
    VideoDecoder video(file);
    video.SetLooping(false);
    if (!video.Prepare()) return -1;
    int frames = 0;
    uint64_t serial = 0;
    while (!video.isFinished() && frames < 1000000) {
        if (video.frameSerial() != serial) {
            serial = video.frameSerial();
            ++frames;
            if (reds) reds->push_back(video.pixels()[size_t(video.width() / 2) * 4]);
        }
        // A hair more than a frame per step, so that rounding never skips one.
        video.Advance(1.0 / fps + 1e-6);
    }
    return frames;
}

}  // namespace engine::test
