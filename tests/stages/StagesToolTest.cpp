// ragswing-stages as the people who make stages run it: the contact sheet of the game's own
// lobbies, rendered offscreen, with the ease of a solver report; and its refusals.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "engine/image/Image.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace {

namespace fs = std::filesystem;
using engine::test::CommandRun;
using engine::test::Quoted;

// Runs the built program as a child process. Its exit code, its output and the files left in dir
// are all a test has to judge it by.
class StagesTool : public testing::Test {
protected:
    CommandRun Tool(const std::string& args) {
        // The shell splits args, so paths in it have to go through Quoted. With standard input
        // from /dev/null, a read ends at once instead of waiting on a terminal.
        return engine::test::RunCommand(std::string(RAGSWING_BINARY_DIR) +
                                        "/bin/ragswing-stages " + args + " < /dev/null");
    }
    engine::test::TestDir dir;
};

TEST_F(StagesTool, DrawsTheLobbiesOfTheStagesAskedForWithTheirEase) {
    const fs::path report = dir / "solve.json", sheet = dir / "sheet.png";
    // The unnamed stream is destroyed at the end of this statement, which closes the report before
    // the tool reads it.
    std::ofstream(report) << R"({"stages": [
        {"stage": 1, "cleared": true, "clearFraction": 0.2},
        {"stage": 2, "cleared": true, "clearFraction": 0.1}]})";
    const CommandRun run = Tool("sheet --out " + Quoted(sheet) + " --ease " + Quoted(report) +
                                " --stage 1 --stage 2");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("ragswing-stages: the sheet of 2 stages is in"), std::string::npos);
    std::ifstream in(sheet, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const engine::DecodedImage picture = engine::DecodeImage(bytes);
    ASSERT_TRUE(picture.ok()) << picture.error;
    // The width is 40 + 70 + 5 * 230 = 1260: the sheet keeps its five columns although only two
    // stages were asked for.
    EXPECT_EQ(picture.image.width, 2 * 20 + 70 + 5 * (216 + 14));
    // The first cell holds a rendered lobby: many colours, not the blank placeholder.
    const int x0 = 20 + 70, top = 84;
    std::set<uint32_t> colours;
    // top is measured down from the upper edge while rows count from the bottom, so the cell
    // covers the 384 rows below height - 84. Every fourth pixel each way gives 54 * 96 = 5184
    // samples.
    for (int y = picture.image.height - top - 384; y < picture.image.height - top; y += 4)
        for (int x = x0; x < x0 + 216; x += 4) {
            const uint8_t* px = picture.image.At(x, y);
            colours.insert(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
        }
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(StagesTool, WithoutAReportTheEaseIsSolvedHere) {
    const fs::path sheet = dir / "sheet.png";
    const CommandRun run = Tool("sheet --out " + Quoted(sheet) + " --stage 1 --grid 3 --jobs 2");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // With no --ease, this line shows that the tool worked the value out itself. Only the text
    // before the number is matched, so the solver may change its result.
    EXPECT_NE(run.out.find("ragswing-stages: stage 1: ease "), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(sheet));
}

TEST_F(StagesTool, RefusesWhatItCannotDoAndSaysWhy) {
    const fs::path notReport = dir / "not.json";
    // Valid JSON, but an array instead of an object with "stages", so it is refused for its shape
    // and not for its syntax.
    std::ofstream(notReport) << "[1, 2]";
    const std::string out = " --out " + Quoted(dir / "sheet.png");
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    // The case with stage 99999 also passes the bad report, yet expects the message about the
    // stage: the stage numbers are checked before the report is refused.
    const Case cases[] = {
        {"", 2, "ragswing-stages: give a subcommand: sheet"},
        {"sheet", 2, "--out is required"},
        {"sheet --out " + Quoted(dir / "no" / "sheet.png"), 2,
         "ragswing-stages: --out: give a PNG file in a folder that exists"},
        {"sheet" + out + " --ease " + Quoted(notReport), 1, ": not a solver report"},
        {"sheet" + out + " --stage 99999 --ease " + Quoted(notReport), 1,
         "ragswing-stages: --stage 99999: the stage table has no stage 99999"},
        {"sheet" + out + " --columns 0", 2, "--columns"},
    };
    for (const Case& c : cases) {
        const CommandRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << c.args << "\n"
                                                                          << run.out << run.err;
    }
    // Every case with a usable --out names this same file, so one look after the loop covers them
    // all.
    EXPECT_FALSE(fs::exists(dir / "sheet.png")) << "nothing written by a refused run";
}

}  // namespace
