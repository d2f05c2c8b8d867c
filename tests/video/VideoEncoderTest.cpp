// The video writer as the clip of a throw uses it: the frames written come back from the file
// in order, the right way up, at the size and count written; a recording that cannot be made or
// is never finished leaves no file under the name asked for.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoEncoder.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"
#include "tests/video/VideoFrames.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 64, kH = 48, kFps = 10;

/// Frame n: red 20 n everywhere, and a blue band over the bottom 8 rows.
Image Pattern(int n) {
    Image picture{kW, kH, std::vector<uint8_t>(size_t(kW) * kH * 4)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = uint8_t(20 * n);
            p[1] = 40;
            p[2] = y < 8 ? 230 : 20;
            p[3] = 255;
        }
    return picture;
}

TEST(VideoEncoderTest, TheFramesComeBackInOrderTheRightWayUpAtTheirSizeAndCount) {
    test::TestDir dir;
    const fs::path file = dir.path() / "clip.mp4";
    VideoEncoder video;
    ASSERT_TRUE(video.Open(file, {.width = kW, .height = kH, .fps = kFps, .quality = 10}));
    for (int n = 0; n < 12; ++n) ASSERT_TRUE(video.AddFrame(Pattern(n)));
    EXPECT_FALSE(fs::exists(file)) << "the name is taken only by the finished file";
    ASSERT_TRUE(video.Finish());
    EXPECT_EQ(video.frameCount(), 12);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir.path() / "clip.mp4.part"));

    VideoDecoder decoded(file);
    ASSERT_TRUE(decoded.Prepare());
    EXPECT_EQ(decoded.width(), kW);
    EXPECT_EQ(decoded.height(), kH);
    // Bottom row first in memory, as written: the blue band is at the start.
    EXPECT_GT(decoded.pixels()[2], 180);
    EXPECT_LT(decoded.pixels()[(size_t(kH - 1) * kW) * 4 + 2], 70);
    std::vector<int> reds;
    EXPECT_EQ(test::CountVideoFrames(file, kFps, &reds), 12);
    ASSERT_EQ(reds.size(), 12u);
    for (int n = 0; n < 12; ++n) EXPECT_NEAR(reds[n], 20 * n, 12) << "frame " << n;
}

TEST(VideoEncoderTest, ARecordingThatCannotBeMadeOrIsNotFinishedLeavesNoFile) {
    test::TestDir dir;
    test::LogCapture logs(LogLevel::Warning);
    struct Case {
        const char* name;
        fs::path file;
        VideoEncoderSettings settings;
        int frames;   // frames added after a successful Open
        bool finish;  // Finish called
        const char* error;
    } cases[] = {
        {"odd size", dir.path() / "odd.mp4", {.width = 63, .height = 48}, 0, false, "not even"},
        {"no folder",
         dir.path() / "missing" / "clip.mp4",
         {.width = kW, .height = kH},
         0,
         false,
         "cannot write the file"},
        {"no frames",
         dir.path() / "empty.mp4",
         {.width = kW, .height = kH},
         0,
         true,
         "no frame was recorded"},
        {"never finished", dir.path() / "cut.mp4", {.width = kW, .height = kH}, 3, false, ""},
    };
    for (const Case& c : cases) {
        {
            VideoEncoder video;
            if (video.Open(c.file, c.settings)) {
                for (int n = 0; n < c.frames; ++n) EXPECT_TRUE(video.AddFrame(Pattern(n)));
                if (c.finish) EXPECT_FALSE(video.Finish()) << c.name;
            }
            EXPECT_NE(video.error().find(c.error), std::string::npos)
                << c.name << ": " << video.error();
        }
        EXPECT_FALSE(fs::exists(c.file)) << c.name;
        fs::path part = c.file;
        part += ".part";
        EXPECT_FALSE(fs::exists(part)) << c.name;
    }
    // A frame of another size is refused and abandons the recording.
    VideoEncoder video;
    ASSERT_TRUE(video.Open(dir.path() / "size.mp4", {.width = kW, .height = kH}));
    EXPECT_FALSE(video.AddFrame(Image{32, 32, std::vector<uint8_t>(32 * 32 * 4)}));
    EXPECT_FALSE(video.isOpen());
    EXPECT_FALSE(video.Finish());
    EXPECT_FALSE(fs::exists(dir.path() / "size.mp4"));
}

}  // namespace
}  // namespace engine
