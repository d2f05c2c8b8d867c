// The ragswing command line as a new user meets it: every refusal says what was wrong and what is
// allowed (exit 2), a data folder the run could not keep progress in is fatal (exit 1, naming it),
// and nothing is created outside the data folder.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/ChannelLines.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace {

namespace fs = std::filesystem;
using engine::test::CommandRun;
using engine::test::Quoted;

// Runs the built ragswing binary through the shell and judges it by its exit code, its stderr and
// the files it leaves behind. Game() completes a command line with a data folder and empty input,
// and Report() reads back the JSON a run wrote. The fixture's temporary folder is new for each
// test, but runs started by Game() within one test share its "data" folder unless they name
// another. The tests go from refused options through run limits, offline ads, an unusable data
// folder and a scene without a camera to a recording that must replay identically.
class CommandLineTest : public testing::Test {
protected:
    /// Runs the game headless on the test's data folder unless `args` names another one.
    CommandRun Game(const std::string& args) {
        // The arguments reach the shell as they stand, so callers must quote paths themselves.
        std::string command = std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing " + args;
        if (args.find("--data-dir") == std::string::npos)
            command += " --data-dir " + Quoted((dir / "data").string());
        // With empty input the game cannot sit waiting on the terminal of whoever runs the tests.
        return engine::test::RunCommand(command + " < /dev/null");
    }
    nlohmann::json Report(const fs::path& file) {
        std::ifstream in(file);
        // Exceptions are off: a missing or broken report gives a discarded value, for which
        // is_object() is false.
        return nlohmann::json::parse(in, nullptr, false);
    }
    engine::test::TestDir dir;
};

TEST_F(CommandLineTest, RefusalsNameTheOptionAndSayWhatIsAllowed) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run sees it.
    std::ofstream(dir / "a-file") << "not a folder";
    // Never created: it serves as an absent parent folder and, with ".json" added, as an absent
    // file.
    const std::string missing = (dir / "missing").string();
    struct Case {
        std::string args;
        int exitCode;
        std::string message;  // a fragment of stderr
    };
    // Exit code 1 is expected in just two cases, where the option is well formed but the data
    // folder cannot be created or is a file. The numeric cases sit at or beyond the limits:
    // 4294967296 is one more than the largest allowed seed.
    const Case cases[] = {
        {"--frames abc", 2,
         "--frames: \"abc\" is not a number; give a whole number of frames from 0 to 2147483647"},
        {"--frames -5", 2, "--frames: -5 is out of range; give a whole number of frames from 0"},
        {"--frames 2.5", 2, "--frames: \"2.5\" is not a whole number"},
        {"--frames 99999999999999999999", 2, "--frames: 99999999999999999999 is out of range"},
        {"--seconds nan", 2, "--seconds: \"nan\" is not a finite number"},
        {"--seconds inf", 2, "--seconds: \"inf\" is not a finite number"},
        {"--seconds -1", 2, "--seconds: -1 is out of range; give a number of seconds, 0 or more"},
        {"--seed 4294967296", 2,
         "--seed: 4294967296 is out of range; give a whole number from 0 "
         "to 4294967295"},
        {"--size 32x960", 2, "--size: 32x960 is out of range; each side is 64 to 8192 pixels"},
        {"--size wide", 2, "--size: \"wide\" is not a size; give WxH in pixels"},
        {"--frames 5 --headless --frames 6", 2, "--frames is given twice"},
        {"--bogus", 2, "unknown option --bogus"},
        {"stray", 2, "unexpected argument \"stray\""},
        {"--script " + Quoted(missing + ".json"), 2,
         "--script: " + missing + ".json is not a file"},
        {"--data-dir ''", 2, "--data-dir: the folder name is empty"},
        {"--stage 0", 2, "--stage: 0 is out of range; give a stage number from 1 to 99999"},
        {"--stage two", 2, "--stage: \"two\" is not a number"},
        {"--headless --record " + Quoted(missing + "/touches.json"), 2,
         "--record: the folder " + missing + " does not exist"},
        {"--headless --data-dir /proc/ragswing-test", 1,
         "cannot create the data folder /proc/ragswing-test"},
        {"--headless --data-dir " + Quoted((dir / "a-file").string()), 1,
         "the data folder " + (dir / "a-file").string() + " is a file, not a folder"},
        {"--headless --report " + Quoted(missing + "/run.json"), 2,
         "--report: the folder " + missing + " does not exist"},
        {"--offscreen --screenshot " + Quoted(missing + "/shot.png"), 2,
         "--screenshot: the folder " + missing + " does not exist"},
        {"--headless --report " + Quoted(dir.path().string()), 2,
         "--report: " + dir.path().string() + " is a folder; give a file name"},
        {"--headless --video " + Quoted((dir / "clip.mp4").string()), 2,
         "--video needs rendering; use --offscreen instead of --headless"},
        {"--offscreen --video " + Quoted(missing + "/clip.mp4"), 2,
         "--video: the folder " + missing + " does not exist"},
        {"--replay " + Quoted(missing + ".json"), 2,
         "--replay: " + missing + ".json is not a file"},
        {"--replay " + Quoted((dir / "a-file").string()) + " --script " +
             Quoted((dir / "a-file").string()),
         2, "--replay plays its own script; leave out --script"},
    };
    for (const Case& c : cases) {
        // A refused run ends before its first frame; one let through ends after it.
        const bool limited = c.args.find("--frames") != std::string::npos;
        // Adding a limit to a case that already has --frames would get it refused for giving the
        // option twice, hiding the message under test.
        const CommandRun run = Game(c.args + (limited ? "" : " --frames 1"));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.err;
        // The fragment must follow the program's prefix directly, so the start of the message is
        // checked and its tail may go on.
        EXPECT_NE(run.err.find("ragswing: " + c.message), std::string::npos) << c.args << "\n"
                                                                             << run.err;
    }
    EXPECT_FALSE(fs::exists(missing)) << "a refused run creates no folder";
}

TEST_F(CommandLineTest, AHeadlessRunStopsAtItsLimitAndReportsHowItEnded) {
    const fs::path report = dir / "run.json";
    struct Case {
        std::string limits;
        const char* end;
        long frames;
    };
    // At 1/60 s a frame, 0.5 s is 30 frames, the same count as the first case but with another
    // reason for ending.
    const Case cases[] = {
        {"--frames 30", "frames", 30},
        {"--seconds 0.5", "seconds", 30},  // 1/60 s frames
        {"--frames 0", "frames", 0},
    };
    for (const Case& c : cases) {
        const CommandRun run = Game("--headless " + c.limits + " --report " + Quoted(report));
        ASSERT_EQ(run.exitCode, 0) << c.limits << "\n" << run.err;
        const nlohmann::json r = Report(report);
        // The fallbacks, an empty string and -1, match no expected value, so a key absent from the
        // report fails; -1 also keeps a missing count apart from a real 0.
        EXPECT_EQ(r.value("end", ""), c.end) << c.limits;
        EXPECT_EQ(r.value("frames", -1L), c.frames) << c.limits;
        EXPECT_EQ(r.value("mode", ""), "headless") << c.limits;
    }
}

TEST_F(CommandLineTest, OfflineByOptionOrSettingTheAdsLoadNothing) {
    const struct {
        const char* name;
        // The prefix is a shell variable assignment and must stand before the binary, which is why
        // this test builds its command without Game().
        std::string prefix, args;
        bool online;
    } cases[] = {
        {"online", "", "", true},
        {"--offline", "", "--offline", false},
        {"the offline setting", "RAGSWING_OFFLINE=true ", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one run's ad records out of the next one's counts.
        const fs::path data = dir / c.name;
        const CommandRun run = engine::test::RunCommand(
            c.prefix + std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing --headless --seconds 2 " +
            c.args + " --data-dir " + Quoted(data.string()) + " < /dev/null");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The ad bridge's record of what the ad service answered.
        int loaded = 0, offline = 0;
        for (const nlohmann::json& record : app_test::ChannelLines(data, "ads")) {
            if (record.value("event", "") == "loaded") ++loaded;
            if (record.value("errorCode", 0) == -1009) ++offline;
        }
        // Both counts are checked both ways, so a run that recorded nothing fails whether it was
        // meant to be online or offline.
        EXPECT_EQ(loaded > 0, c.online);
        EXPECT_EQ(offline > 0, !c.online);
    }
}

TEST_F(CommandLineTest, ADataFolderThatCannotKeepTheProgressIsFatal) {
    // The preferences file's place is taken by a folder: the save cannot be written.
    fs::create_directories(dir / "data" / "prefs.sqlite");
    const CommandRun run = Game("--headless --frames 1");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("ragswing: cannot keep the player's progress in " +
                           (dir / "data" / "prefs.sqlite").string()),
              std::string::npos)
        << run.err;
}

TEST_F(CommandLineTest, ASceneWithoutACameraIsNamedInOneWarning) {
    const fs::path scene = dir / "Empty.scene.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Lonely"}]})";
    // Five frames give a warning issued on every frame the chance to repeat.
    const CommandRun run = Game("--headless --frames 5 --scene " + Quoted(scene));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string warning = scene.string() + ": the scene has no camera";
    const auto first = run.err.find(warning);
    ASSERT_NE(first, std::string::npos) << run.err;
    // The search resumes one character past the first hit, so only a second copy of the warning
    // can be found.
    EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << "said once: " << run.err;
}

// Plays a hand-written script while recording, then plays that recording as the script of a second
// run; reports and recordings must agree.
TEST_F(CommandLineTest, ARecordedRunReplaysWithTheSameFramesAndTouches) {
    // Taps, a drag and a finger held across the end: the recording is of what the input got.
    const fs::path script = dir / "touches.json";
    // Events are placed by seconds or by frame, and some positions are fractional, so rounding in
    // the recording could show up as a difference. At 3.5 s finger 1 goes down at about frame 210
    // of 240 and is never lifted.
    std::ofstream(script) << R"({"screen": [540, 960], "events": [
        {"t": 0.5, "finger": 0, "phase": "down", "x": 270, "y": 200},
        {"frame": 40, "finger": 0, "phase": "up", "x": 271.5, "y": 200},
        {"t": 1.2, "finger": 0, "drag": {"from": [270, 300], "to": [123.4, 567.8], "seconds": 0.45}},
        {"t": 3.5, "finger": 1, "phase": "down", "x": 10, "y": 950}]})";
    struct Run {
        nlohmann::json report;
        std::string recording;
    };
    auto play = [&](const fs::path& touches, const std::string& name) {
        const fs::path report = dir / (name + ".report.json"), record = dir / (name + ".json");
        // Both runs get the same seed and frame count, which leaves the source of the touches as
        // the only input that differs.
        const CommandRun run =
            Game("--headless --frames 240 --seed 11 --script " + Quoted(touches) + " --record " +
                 Quoted(record) + " --report " + Quoted(report));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Run r{Report(report), {}};
        std::ifstream in(record);
        // Kept as raw text, so the two recordings are compared character by character.
        r.recording.assign(std::istreambuf_iterator<char>(in), {});
        // Real elapsed time differs from run to run and would break the comparison of the reports.
        r.report.erase("wallSeconds");
        return r;
    };
    const Run first = play(script, "first");
    ASSERT_TRUE(first.report.is_object());
    const nlohmann::json recorded = nlohmann::json::parse(first.recording, nullptr, false);
    ASSERT_TRUE(recorded.is_object()) << first.recording;
    // The tap's two events, the drag's press, moves and release, the held finger's press.
    EXPECT_GT(recorded["events"].size(), 6u) << first.recording;

    const Run replay = play(dir / "first.json", "replay");
    EXPECT_EQ(replay.report, first.report);
    EXPECT_EQ(replay.recording, first.recording) << "the replay's input got other touches";
}

}  // namespace
