// `ragswing-events report` on a small data folder (data/report): two sessions on two days,
// stage 1 failed, retried with a paid video and cleared, a multiplier video closed early, stage 3
// failed twice with one interstitial shown and one not, and a line torn by a kill at the end.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/Paths.h"
#include "engine/image/Image.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace {

using engine::test::Quoted;
using engine::test::RunCommand;

const std::string kTool = std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing-events";
const std::string kFixture = std::string(RAGSWING_SOURCE_DIR) + "/tests/events/data/report";

TEST(EventsReport, PrintsTheFunnelPerStageAndDrawsIt) {
    engine::test::TestDir dir;
    const std::string png = (dir / "charts" / "funnel.png").string();
    const auto run = RunCommand(kTool + " report --data-dir " + Quoted(kFixture) + " --png " +
                                Quoted(png) + " < /dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "stage  attempts  clears  retries  videos watched  videos earned  interstitials\n"
              "    1         2       1        1               2              1              0\n"
              "    2         0       0        0               0              0              0\n"
              "    3         2       0        0               0              0              1\n"
              "  all         4       1        1               2              1              1\n");
    // The torn line is named once and skipped.
    EXPECT_NE(run.err.find("appevents-2026-12-25.jsonl line 9"), std::string::npos) << run.err;

    const auto bytes = engine::Paths::ReadFile(png);
    ASSERT_TRUE(bytes.has_value());
    const engine::DecodedImage chart = engine::DecodeImage(
        {reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
    ASSERT_TRUE(chart.ok()) << chart.error;
    EXPECT_GE(chart.image.width, 760);
    EXPECT_EQ(chart.image.height, 520);
}

TEST(EventsReport, RefusesWhatItCannotRead) {
    engine::test::TestDir dir;
    const struct {
        std::string arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"report --data-dir " + Quoted(dir.path().string()), 1, "is not a folder"},
        {"report --data-dir " + Quoted(kFixture) + " --png " + Quoted((dir / "x.png").string()) +
             "/y.png",
         1, "cannot draw"},
        {"report --days 3", 2, "--days"},
        {"", 2, "give a subcommand: report"},
    };
    std::ofstream(dir / "x.png") << "a file where a folder should be";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = RunCommand(kTool + " " + c.arguments + " < /dev/null");
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
