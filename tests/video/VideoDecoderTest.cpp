#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/video/VideoDecoder.h"

namespace engine {
namespace {

// 64x64, 10 frames a second for 1 s. Frame N: red = 25 N, green bar over x < 6.4 N, blue = 4 x
// the row counted from the top.
const char* kPattern = RAGSWING_SOURCE_DIR "/assets/Resources/Video/test-pattern.mp4";

int Red(const VideoDecoder& v) {
    return v.pixels()[(size_t(32) * 64 + 60) * 4];
}
// Which frame is showing, read back from its red level.
int ShownFrame(const VideoDecoder& v) {
    return (Red(v) + 12) / 25;
}

TEST(VideoDecoderTest, PreparesAndShowsTheFirstFrameBottomRowFirst) {
    VideoDecoder video(kPattern);
    EXPECT_FALSE(video.isPrepared());
    ASSERT_TRUE(video.Prepare());
    EXPECT_TRUE(video.isPrepared());
    EXPECT_EQ(video.width(), 64);
    EXPECT_EQ(video.height(), 64);
    ASSERT_EQ(video.pixels().size(), 64u * 64 * 4);
    EXPECT_EQ(ShownFrame(video), 0);
    EXPECT_EQ(video.frameSerial(), 1u);
    // Row 0 in memory is the bottom of the picture: blue is high there, low at the top.
    EXPECT_GT(video.pixels()[2], 220);
    EXPECT_LT(video.pixels()[(size_t(63) * 64) * 4 + 2], 30);
}

TEST(VideoDecoderTest, FramesFollowThePlaybackClockAndLoop) {
    VideoDecoder video(kPattern);
    ASSERT_TRUE(video.Prepare());
    const struct {
        double step;  // seconds passed to Advance
        bool changed;
        int frame;  // frame showing afterwards
        int loops;
    } steps[] = {
        {0.05, false, 0, 0},                      // t 0.05: frame 0 still due
        {0.10, true, 1, 0},                       // t 0.15
        {0.30, true, 4, 0},                       // t 0.45: frames 2 and 3 are skipped
        {0.0, false, 4, 0},  {0.50, true, 9, 0},  // t 0.95: the last frame
        {0.10, true, 0, 1},                       // t 1.05: past the end, back to frame 0 at 0.05
        {2.20, true, 2, 3},                       // t 0.25 two passes later
    };
    for (const auto& s : steps) {
        EXPECT_EQ(video.Advance(s.step), s.changed) << "after t " << video.time();
        EXPECT_EQ(ShownFrame(video), s.frame) << "at t " << video.time();
        EXPECT_EQ(video.loopCount(), s.loops);
        EXPECT_FALSE(video.isFinished());
    }
}

TEST(VideoDecoderTest, WithoutLoopingItStopsOnTheLastFrame) {
    VideoDecoder video(kPattern);
    video.SetLooping(false);
    ASSERT_TRUE(video.Prepare());
    video.Advance(5);
    EXPECT_TRUE(video.isFinished());
    EXPECT_EQ(ShownFrame(video), 9);
    EXPECT_FALSE(video.Advance(1));
    video.Rewind();
    EXPECT_FALSE(video.isFinished());
    EXPECT_EQ(ShownFrame(video), 0);
}

TEST(VideoDecoderTest, BadFilesFailToPrepareWithoutACrash) {
    const auto dir = std::filesystem::path(RAGSWING_BINARY_DIR) / "video_test_files";
    std::filesystem::create_directories(dir);
    std::ifstream in(kPattern, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto write = [&](const char* name, const char* data, size_t size) {
        std::ofstream(dir / name, std::ios::binary).write(data, std::streamsize(size));
        return dir / name;
    };
    const std::string text = "this is not a video at all";
    const std::filesystem::path failing[] = {
        dir / "missing.mp4", write("text.mp4", text.data(), text.size()),
        write("header-only.mp4", bytes.data(), 40),
        RAGSWING_SOURCE_DIR "/tests/audio/data/beep.ogg",  // sound, no picture
    };
    for (const auto& file : failing) {
        VideoDecoder video(file);
        EXPECT_FALSE(video.Prepare()) << file;
        EXPECT_FALSE(video.isPrepared());
        EXPECT_FALSE(video.Advance(0.5));
    }
    // Cut short: may prepare, but plays what it has and keeps looping without a crash.
    VideoDecoder cut(write("cut.mp4", bytes.data(), bytes.size() * 2 / 3));
    if (cut.Prepare())
        for (int i = 0; i < 40; ++i) cut.Advance(0.1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
