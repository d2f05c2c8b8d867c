// ragswing-solve as the people who make stages run it: its exit codes and messages, the report
// and script files it writes (the script is one the game plays), and the soak's memory lines.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "engine/image/Image.h"
#include "engine/input/ScriptedTouches.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace {

namespace fs = std::filesystem;
using engine::test::CommandRun;
using engine::test::Quoted;

// Runs the built command-line programs as child processes and judges them by exit code, printed
// text and the files they leave. Each test starts with three landscape files in its own temporary
// folder, passes command lines to Tool, then reads back what was written. With a landscape the
// solver answers from the file's targets; runs without one play the game itself. Later steps in a
// test use files from earlier ones: the script from a solve goes to the game, and the report from
// a solve goes back to the tool to be drawn again.
class SolveTool : public testing::Test {
protected:
    void SetUp() override {
        // Three outcomes in one file: stage 1 needs one drag, stage 2 needs two, and stage 3 has
        // its only target 900 pixels across, which no drag reaches. Asking for all stages
        // therefore clears 2 of 3 and exits with 1.
        std::ofstream(landscape) << R"({"stages": [
            {"stage": 1, "bars": [{"width": 37, "height": 150, "radius": 40}]},
            {"stage": 2, "bars": [{"width": 30, "height": 100, "radius": 35},
                                  {"width": 110, "height": 250, "radius": 35}]},
            {"stage": 3, "bars": [{"width": 900, "height": 100, "radius": 30}]}]})";
        // Holds nothing but a stage that clears, so that --all has a case that ends with exit code
        // 0.
        std::ofstream(clearable) << R"({"stages": [
            {"stage": 1, "bars": [{"width": 37, "height": 150, "radius": 40}]}]})";
        // The bar lacks its radius, so the error has to name the exact field,
        // stages[0].bars[0].radius.
        std::ofstream(broken)
            << R"({"stages": [{"stage": 1, "bars": [{"width": 1, "height": 2}]}]})";
    }
    // The command line goes through a shell, so paths in args must be wrapped in Quoted. Input
    // comes from /dev/null, which keeps a child from waiting on the terminal.
    CommandRun Tool(const std::string& args) {
        return engine::test::RunCommand(std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing-solve " +
                                        args + " < /dev/null");
    }
    // Parsing is told not to throw: a missing or malformed file gives a discarded value, for which
    // is_object() is false. Callers check that first, so that a failure can print the tool's own
    // error output.
    static nlohmann::json ReadJson(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Must stay above the paths, because members are initialised in order of declaration and each
    // path is built from dir.
    engine::test::TestDir dir;
    fs::path landscape = dir / "landscape.json", clearable = dir / "clearable.json",
             broken = dir / "broken.json";
};

TEST_F(SolveTool, ExitCodesSayWhetherEveryStageAskedForCanBeCleared) {
    // The option with its leading and trailing space takes 13 characters, so l.substr(12) in the
    // table is a space and the quoted path alone, ready to follow another option's name.
    const std::string l = " --landscape " + Quoted(landscape);
    struct Case {
        std::string args;
        int exitCode;
        std::string message;  // a fragment of stdout and stderr
    };
    // Exit code 0 means that everything asked for clears, 1 that a stage does not or that a file's
    // content is wrong, and 2 that the command line is refused. The attempt counts follow from the
    // grid: --grid 2 makes 2 x 2 = 4 runs, and the default 441 is 21 x 21. Stage 1 takes 467, the
    // grid plus 26 attempts of refinement, while stage 3 stops at 441 because nothing on its grid
    // passes the first bar.
    const Case cases[] = {
        {"--stage 1" + l, 0, "ragswing-solve: stage 1 can be cleared: 1 drag, 467 attempts"},
        {"--stage 2 --jobs 3" + l, 0, "ragswing-solve: stage 2 can be cleared: 2 drags"},
        {"--stage 3" + l, 1,
         "ragswing-solve: stage 3 cannot be cleared: no drag from bar 0 reaches a later bar or "
         "the goal (441 attempts"},
        {"--all" + l, 1, "ragswing-solve: 2 of 3 stages can be cleared"},
        {"--all --landscape " + Quoted(clearable), 0,
         "ragswing-solve: 1 of 1 stages can be cleared"},
        {"--stage 9" + l, 1,
         "ragswing-solve: stage 9 is not played by the game: not one of 441 runs reported an "
         "attempt of it (the run report has no \"attempts\")"},
        // The game itself: a stage beyond its table is never played.
        {"--stage 99999 --grid 2 --max-seconds 1", 1,
         "ragswing-solve: stage 99999 is not played by the game: not one of 4 runs reported an "
         "attempt of it"},
        {"--stage 1 --landscape " + Quoted(broken), 1,
         "ragswing-solve: " + broken.string() +
             ": stages[0].bars[0].radius: expected pixels above 0"},
        {"", 2, "ragswing-solve: give one of --stage N, --all or --soak RUNS"},
        {"--stage 1 --all" + l, 2, "give one of --stage N, --all or --soak RUNS"},
        {"--all --script-out x.json" + l, 2, "ragswing-solve: --script-out goes with --stage"},
        {"--all --video x.mp4", 2, "ragswing-solve: --video goes with --stage"},
        {"--stage 1 --video x.mp4" + l, 2, "ragswing-solve: --video plays the game"},
        {"--stage 1 --video " + Quoted((dir / "missing" / "x.mp4").string()), 2,
         "ragswing-solve: --video: the folder " + (dir / "missing").string() + " does not exist"},
        {"--stage 1 --scripts-from" + l.substr(12) + l, 2, "--scripts-from goes with --soak"},
        {"--stage 1 --grid 1" + l, 2, "ragswing-solve: --grid"},
        {"--stage 0" + l, 2, "ragswing-solve: --stage"},
        {"--stage 1 stray" + l, 2, "ragswing-solve: unexpected argument \"stray\""},
        {"--stage 1 --bogus" + l, 2, "ragswing-solve: unknown option --bogus"},
        {"--stage 1 --landscape " + Quoted((dir / "missing.json").string()), 2, "--landscape"},
        {"--stage 1 --plot chart.png" + l, 2, "ragswing-solve: --plot goes with --all or --from"},
        {"--from " + Quoted(landscape), 2, "ragswing-solve: --from goes with --plot"},
        {"--all --plot chart.png --from " + Quoted(landscape), 2,
         "ragswing-solve: --plot --from draws a report; give no stage to solve"},
        {"--all --plot " + Quoted(dir / "no" / "chart.png") + l, 2,
         "ragswing-solve: --plot: give a PNG file in a folder that exists"},
        {"--plot " + Quoted(dir / "chart.png") + " --from " + Quoted(landscape), 1,
         ": stages[0].cleared: expected true or false"},
    };
    for (const Case& c : cases) {
        const CommandRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out << run.err;
        // Both streams are joined, so a case fixes the wording of a message but not the stream it
        // is printed on.
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << c.args << "\n"
                                                                          << run.out << run.err;
    }
}

TEST_F(SolveTool, WritesTheReportAndAScriptTheGamePlays) {
    const fs::path report = dir / "solve.json", script = dir / "best.json";
    CommandRun run = Tool("--all --landscape " + Quoted(landscape) + " --out " + Quoted(report));
    // Stage 3 cannot be cleared, hence the 1; the report must be written all the same.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object()) << run.err;
    EXPECT_EQ(r["stagesTried"], 3);
    EXPECT_EQ(r["stagesCleared"], 2);
    EXPECT_EQ(r["stages"][2]["cleared"], false);

    // Stage 2 is the one that takes two drags, so the script has to carry a sequence and not just
    // a single throw.
    run = Tool("--stage 2 --landscape " + Quoted(landscape) + " --script-out " + Quoted(script));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(script);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(engine::ScriptedTouches::Parse(text, script.string())) << text;
    // The script's whole text must appear unchanged in the output, so someone who copies it from
    // there gets the same script as the file holds.
    EXPECT_NE(run.out.find(text), std::string::npos) << "the printed script is the one written";
    // The game takes it.
    run =
        engine::test::RunCommand(std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing --headless " +
                                 "--frames 600 --stage 2 --script " + Quoted(script) +
                                 " --data-dir " + Quoted((dir / "data").string()) + " < /dev/null");
    // Shows that the game accepts the script and runs to its end. Whether the stage is cleared is
    // not asked, since the drags were found on the landscape and not in the game.
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(SolveTool, PlotsTheEaseOfEveryStageAndRedrawsItFromAReport) {
    const fs::path report = dir / "solve.json", chart = dir / "ease.png", again = dir / "again.png";
    CommandRun run = Tool("--all --landscape " + Quoted(landscape) + " --out " + Quoted(report) +
                          " --plot " + Quoted(chart));
    // The chart and the report are expected despite exit code 1, as a curve with a stage that
    // breaks it is just what the chart is meant to show.
    EXPECT_EQ(run.exitCode, 1) << "stage 3 cannot be cleared\n" << run.err;
    EXPECT_NE(run.out.find("the curve breaks: stage 3 cannot be cleared"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("the ease chart is in " + chart.string()), std::string::npos) << run.out;
    // Decodes the file into pixels, so that the two charts are compared by what they show and not
    // by how the PNG was packed. The stream is opened as binary to keep the bytes unchanged.
    const auto picture = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return engine::DecodeImage(bytes);
    };
    const engine::DecodedImage drawn = picture(chart);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    EXPECT_GE(drawn.image.width, 900);

    // What the best throws collect is in the report, also for stages without pickups.
    const nlohmann::json r = ReadJson(report);
    for (const nlohmann::json& stage : r["stages"]) {
        // Stages without a reported attempt have no best throw to count from. Stage 3 is still
        // checked here: it is played, though never cleared.
        if (!stage["played"].get<bool>()) continue;
        EXPECT_TRUE(stage["coins"].is_number_integer()) << stage.dump();
        EXPECT_TRUE(stage["keys"].is_number_integer()) << stage.dump();
    }
    run = Tool("--plot " + Quoted(again) + " --from " + Quoted(report));
    // Redrawing solves nothing, so the exit code is 0 even though the same report came from a run
    // that ended with 1.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const engine::DecodedImage redrawn = picture(again);
    ASSERT_TRUE(redrawn.ok()) << redrawn.error;
    // Equal pixels need every value the chart uses to survive being written to the report and read
    // back.
    EXPECT_EQ(redrawn.image.pixels, drawn.image.pixels) << "the same ease draws the same chart";
}

TEST_F(SolveTool, TheSoakReportsTheMemoryAtTheStartAndTheEnd) {
    // Six runs on two workers, with a short time limit, keep the test brief while leaving runs
    // after the first memory reading. The checks are for the lines being printed, not for the
    // figures in them.
    const CommandRun run = Tool("--soak 6 --jobs 2 --max-seconds 2");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("ragswing-solve: soak of 6 runs on 2 workers"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("MiB after the first 2 runs"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("MiB after 6"), std::string::npos) << run.out;
}

}  // namespace
