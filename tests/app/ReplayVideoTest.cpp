// The clip to share: `ragswing --replay SCRIPT --stage N --video FILE.mp4` replays a recorded
// throw offscreen and writes it as a 540 x 960, 30 fps video that runs on past the result screen,
// without changing the player's saved record.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/VideoDecoder.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"
#include "tests/video/VideoFrames.h"

namespace {

namespace fs = std::filesystem;
using engine::test::Quoted;

/// Stage 1's best throw as the stage solver wrote it, and the seed it was found with.
const char* kThrow = RAGSWING_SOURCE_DIR "/tests/app/data/Stage01Throw.touches.json";
constexpr const char* kSeed = "3655195279";

std::string Bin(const char* tool) {
    return std::string(RAGSWING_BINARY_DIR) + "/bin/" + tool;
}

TEST(ReplayVideo, AThrowReplayedOffscreenIsWrittenAtThePhonesSizeFrameForFrame) {
    engine::test::TestDir dir;
    const std::string data = Quoted((dir / "data").string());
    ASSERT_EQ(engine::test::RunCommand(Bin("ragswing-save") + " agree --data-dir " + data).exitCode,
              0);
    const fs::path clip = dir / "throw.mp4", report = dir / "run.json";
    const auto run = engine::test::RunCommand(
        Bin("ragswing") + " --replay " + Quoted(kThrow) + " --stage 1 --seed " + kSeed +
        " --data-dir " + data + " --video " + Quoted(clip.string()) + " --report " +
        Quoted(report.string()) + " --log-level warning < /dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["mode"], "offscreen");
    ASSERT_EQ(r["attempts"].size(), 1u);
    EXPECT_EQ(r["attempts"][0]["result"], "success");
    EXPECT_EQ(r["video"]["written"], true);
    const int frames = r["video"]["frames"];
    // From the lobby, through the flight, on past the result screen: longer than the flight
    // and the wait behind the result together.
    const double flight = r["attempts"][0]["flightTime"];
    EXPECT_GT(frames, 30 * (flight + 2.5));
    EXPECT_LT(frames, 30 * r["gameSeconds"].get<double>() + 1);

    engine::VideoDecoder video(clip);
    ASSERT_TRUE(video.Prepare());
    EXPECT_EQ(video.width(), 540);
    EXPECT_EQ(video.height(), 960);
    EXPECT_EQ(engine::test::CountVideoFrames(clip, 30), frames);

    // The replay's clear is not the player's: the saved stage is still the first.
    const auto saved =
        engine::test::RunCommand(Bin("ragswing-save") + " decode --data-dir " + data);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(nlohmann::json::parse(saved.out, nullptr, false)["currentStageNo"], 1);
}

}  // namespace
