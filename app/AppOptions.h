#pragma once
// The command line of `ragswing`. The options are a contract with tests, tools and CI.

#include <optional>
#include <string>
#include <vector>

namespace ragswing {

struct AppOptions {
    bool headless = false;          ///< no window, no GL
    std::optional<double> seconds;  ///< quit after this many seconds of game time
    std::optional<long> frames;     ///< quit after this many frames
    std::string dataDir;            ///< user data folder (else RAGSWING_DATA_DIR, else XDG)
    std::optional<unsigned> seed;   ///< the one random source's seed
    std::string script;             ///< scripted touches (JSON)
    std::string record;             ///< the run's touches written here as a touch script at exit
    std::optional<int> stage;       ///< the stage to play (from 1) instead of the saved one
    std::string report;             ///< JSON summary written at exit
    std::string logLevel = "info";
    std::string scene;              ///< a scene file to run instead of the game
    int width = 540, height = 960;  ///< window size in pixels (--size WxH)
    std::string screenshot;         ///< PNG of the last frame, written at exit
    bool offscreen = false;         ///< render without a window (SDL's offscreen driver)
    /// Reload the current stage when its prefab or a table changes on disk (app/StageWatch.h).
    bool watch = false;
    bool offline = false;           ///< the device reports no network (so does the offline setting)
    /// A recorded touch script replayed offscreen on a copy of the saved record (nothing is
    /// saved), until the attempt's result and the goal effect before it have been shown.
    std::string replay;
    /// The frames drawn, written here as an H.264 MP4 video (VIDEO_FPS) when the run ends.
    std::string video;
    /// Ends the run REPLAY_TAIL_SECONDS after the first result screen (--replay, the solver's
    /// video of its best throw).
    bool untilResult = false;

    /// Frames per second of --video.
    static constexpr int VIDEO_FPS = 30;
    /// Game seconds a replay runs on after the result screen appears: the goal effect behind it
    /// and the screen itself.
    static constexpr double REPLAY_TAIL_SECONDS = 2.5;
    /// Game seconds a replay may run before it gives up waiting for a result.
    static constexpr double REPLAY_MAX_SECONDS = 120;
};

enum class ParseOutcome { Run, ExitOk, ExitBadOptions };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    AppOptions options;
    std::string message;  ///< help text or the error to print
};

/// Parses argv. Never exits the process: the caller prints `message` and returns the exit code
/// (0 for --help, 2 for bad options).
ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace ragswing
