/*
 * Checks the logger from its two outputs: the messages a LogCapture hears while it lives, and the
 * log file read back from disk. A message must pass the level before it is formatted, and then
 * goes to the listeners and to the file if one is open. Level, listeners and file belong to the
 * whole process, so the tests undo what they change: a capture restores the level, listener ids
 * are removed and files are closed. The engine namespace is closed and reopened midway because a
 * fmt formatter has to be specialised outside it.
 */
#include "engine/base/Log.h"
#include "engine/base/Paths.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"

namespace engine {

// Outside the anonymous namespace so that its symbol is exported and the trace can name it.
[[gnu::noinline]] void FailSomewhereRecognisable() {
    // Error is the level whose entries carry a stack trace, and the trace has to show this
    // function's name.
    Log::Error("broke with code {}", 7);
}

namespace {

using test::LogCapture;

TEST(LogParseLevel, NamesAndAliases) {
    const struct {
        const char* name;
        std::optional<LogLevel> level;
    } cases[] = {
        {"trace", LogLevel::Trace},     {"debug", LogLevel::Debug},  {"info", LogLevel::Info},
        {"warning", LogLevel::Warning}, {"warn", LogLevel::Warning}, {"WARN", LogLevel::Warning},
        {"Error", LogLevel::Error},     {"off", LogLevel::Off},      {"", std::nullopt},
        {"verbose", std::nullopt},      {"info ", std::nullopt},
    };
    // Case is ignored, but the name must match in full: "WARN" is Warning, while "info " with its
    // trailing space gives no level.
    for (const auto& c : cases) EXPECT_EQ(Log::ParseLevel(c.name), c.level) << '"' << c.name << '"';
}

TEST(LogLevels, ListenerReceivesOnlyMessagesAtOrAboveTheLevel) {
    const LogLevel all[] = {LogLevel::Trace,   LogLevel::Debug, LogLevel::Info,
                            LogLevel::Warning, LogLevel::Error, LogLevel::Off};
    for (LogLevel filter : all) {
        // Built anew for each level, so the level in force before is back at the end of every
        // round.
        LogCapture capture(filter);
        Log::Trace("t");
        Log::Debug("d");
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        std::string got;
        for (const auto& e : capture.Entries()) got += e.text;
        // One letter per level in rising order, cut at the filter's numeric value, so this relies
        // on the enum running from Trace = 0 to Off = 5. Warning is 3 and leaves "we"; Off gives
        // substr(5) of a five-letter string, which is empty and does not throw.
        const std::string expected = std::string("tdiwe").substr(static_cast<int>(filter));
        EXPECT_EQ(got, expected) << "level " << Log::LevelName(filter);
    }
}

// Counts how often it is formatted, to show that filtered messages skip formatting.
struct Counted {
    // A pointer, so that the formatter can raise the test's counter although it gets a const
    // object.
    int* formats;
};

}  // namespace
}  // namespace engine

template <>
struct fmt::formatter<engine::Counted> : fmt::formatter<int> {
    template <typename Ctx>
    auto format(const engine::Counted& c, Ctx& ctx) const {
        // The count is raised before it is printed, so the first formatting writes 1; the next
        // test looks for "value 1".
        return fmt::formatter<int>::format(++*c.formats, ctx);
    }
};

namespace engine {
namespace {

TEST(LogLevels, FilteredMessagesAreNotFormatted) {
    LogCapture capture(LogLevel::Warning);
    int formats = 0;
    Log::Info("value {}", Counted{&formats});
    EXPECT_EQ(formats, 0);
    Log::Warning("value {}", Counted{&formats});
    // Exactly one: the text is made once, not once for each place it goes to.
    EXPECT_EQ(formats, 1);
    EXPECT_TRUE(capture.Has(LogLevel::Warning, {"value 1"}));
}

TEST(LogListener, ErrorsCarryAStackTraceNamingTheCaller) {
    LogCapture capture;
    Log::Warning("just a warning");
    FailSomewhereRecognisable();
    const auto entries = capture.Entries();
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].stackTrace, "");
    EXPECT_EQ(entries[1].text, "broke with code 7");
    EXPECT_NE(entries[1].stackTrace.find("FailSomewhereRecognisable"), std::string::npos)
        << entries[1].stackTrace;
    // The trace starts at the caller, not inside the logger.
    EXPECT_EQ(entries[1].stackTrace.find("engine::Log::detail"), std::string::npos)
        << entries[1].stackTrace;
}

TEST(LogListener, RemovedListenerIsNotCalledAndListenersMayLog) {
    int calls = 0;
    // The lambda refers to the local counter, so it must be removed before the test returns.
    const int id = Log::AddMessageListener([&](LogLevel, std::string_view text, std::string_view) {
        ++calls;
        // Logging from a listener must neither recurse nor deadlock.
        Log::Info("listener saw: {}", text);
    });
    LogCapture capture;
    Log::Info("first");
    Log::RemoveMessageListener(id);
    Log::Info("second");
    Log::RemoveMessageListener(id);  // unknown ids are ignored
    // Only "first" counts. The listener's own message is not handed back to it, and "second" came
    // after its removal.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Has(LogLevel::Info, {"second"}));
}

TEST(LogListener, ThrowingListenerDoesNotStopOthers) {
    const int id = Log::AddMessageListener(
        [](LogLevel, std::string_view, std::string_view) { throw std::runtime_error("bad"); });
    // Registered alongside the throwing listener, to show that the message still gets to the
    // others.
    LogCapture capture;
    EXPECT_NO_THROW(Log::Info("still logged"));
    // Left registered, it would go on throwing at the messages of later tests.
    Log::RemoveMessageListener(id);
    EXPECT_TRUE(capture.Has(LogLevel::Info, {"still logged"}));
}

TEST(LogFile, MessagesReachTheFile) {
    const test::TestDir dir;
    // The test does not make the "logs" folder; OpenFile has to.
    const auto file = dir / "logs" / "ragswing.log";
    LogCapture capture(LogLevel::Info);
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("written to file {}", 42);
    Log::Debug("filtered out");
    // Closed before the file is read, so the message is on disk by then, and before the next
    // message, which must not reach it.
    Log::CloseFile();
    Log::Info("after close");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] written to file 42"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("filtered out"), std::string::npos);
    EXPECT_EQ(text.str().find("after close"), std::string::npos);
}

TEST(LogFile, DefaultFileIsInTheDataFolderAndFailureIsReported) {
    const test::TestDir dir;
    Paths::SetDataDir(dir.path());
    ASSERT_TRUE(Log::OpenFile());
    Log::Warning("to the default file");
    Log::CloseFile();
    // An empty path drops the override. The file is therefore read through dir below, not through
    // Paths::DataDir().
    Paths::SetDataDir({});
    const auto text = Paths::ReadFile(dir / "logs" / "ragswing.log");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("to the default file"), std::string::npos);

    // A log file under a regular file cannot be made; the console goes on.
    ASSERT_TRUE(Paths::WriteFileAtomic(dir / "plain", "x"));
    LogCapture capture;
    EXPECT_FALSE(Log::OpenFile(dir / "plain" / "ragswing.log"));
    EXPECT_TRUE(capture.Has(LogLevel::Error, {"plain"})) << capture.AllText();
}

}  // namespace

// Logging from a static initialiser, before main and before anything is set up, must work.
const bool g_loggedBeforeMain = [] {
    Log::Info("logged during static initialisation");
    // The value only gives the initialiser something to store; what matters is that the call above
    // returns.
    return true;
}();

TEST(LogBeforeInit, StaticInitialiserCouldLog) {
    EXPECT_TRUE(g_loggedBeforeMain);
}

}  // namespace engine
