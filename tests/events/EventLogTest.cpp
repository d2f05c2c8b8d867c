// The events service's files: lines buffered until a flush (a stage's end, pause, quit, a full
// buffer, the runtime's end), one file per channel and UTC day, the cap and the rotation, a folder
// that cannot be written, and lines torn by a kill that neither spoil new lines nor stop readers.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/services/EventFiles.h"
#include "engine/services/EventLog.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// 2026-12-24 23:59:59.500 UTC.
const std::chrono::system_clock::time_point kChristmasEve =
    std::chrono::system_clock::from_time_t(1798156799) + 500ms;

/// A runtime whose events go to a fresh data folder, stamped by a clock the test moves.
class EventLogTest : public testing::Test {
protected:
    EventLogTest() {
        Paths::SetDataDir(dir_.path());
        EventLog::SetClock([this] { return now; });
    }
    ~EventLogTest() override {
        runtime_.reset();  // its last flush still goes to the test's folder
        Paths::SetDataDir({});
    }

    static void Send(int i, std::string_view channel = EventChannel::AppEvents) {
        EventLog::Append(channel, {{"event", "E"}, {"parameters", {{"i", std::to_string(i)}}}});
    }
    /// The "i" of every appevents line in the folder, in order.
    static std::vector<int> Sent() {
        std::vector<int> out;
        for (const EventRecord& e : ReadEventFolder(EventLog::Folder()))
            if (e.channel == EventChannel::AppEvents)
                out.push_back(std::stoi(e.record["parameters"]["i"].get<std::string>()));
        return out;
    }
    static std::vector<std::string> FileNames() {
        std::vector<std::string> names;
        for (const fs::path& f : EventFilesOf(EventLog::Folder()))
            names.push_back(f.filename().string());
        return names;
    }

    test::TestDir dir_;
    std::chrono::system_clock::time_point now = kChristmasEve;
    std::unique_ptr<Runtime> runtime_ = std::make_unique<Runtime>();
};

TEST_F(EventLogTest, LinesWaitForAFlushAndCarryTheServicesFields) {
    Send(1);
    EventLog::Append(EventChannel::Attribution, {{"event", "trackEvent"}, {"name", "ad_watched"}});
    EXPECT_EQ(EventLog::BufferedLines(), 2u);
    EXPECT_FALSE(fs::exists(EventLog::Folder())) << "nothing is written before a flush";
    now += 1s;  // past midnight: the next line belongs to the next day's file
    Send(2);
    ASSERT_TRUE(EventLog::Flush());
    EXPECT_EQ(EventLog::BufferedLines(), 0u);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"appevents-2026-12-24.jsonl",
                                                     "attribution-2026-12-24.jsonl",
                                                     "appevents-2026-12-25.jsonl"}));
    const std::vector<EventRecord> events = ReadEventFolder(EventLog::Folder());
    ASSERT_EQ(events.size(), 3u);
    // In the order they were sent, across channels and days, with one session.
    const nlohmann::json& first = events[0].record;
    EXPECT_EQ(first["time"], "2026-12-24T23:59:59.500Z");
    EXPECT_EQ(first["channel"], "appevents");
    EXPECT_EQ(first["event"], "E");
    EXPECT_EQ(first["session"], EventLog::SessionId());
    EXPECT_EQ(first["session"].get<std::string>().size(), 16u);
    EXPECT_EQ(events[1].channel, "attribution");
    EXPECT_EQ(events[2].record["time"], "2026-12-25T00:00:00.500Z");
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].record["seq"], i + 1);
}

TEST_F(EventLogTest, AFullBufferAndTheRuntimesEndFlushByThemselves) {
    EventLogLimits limits;
    limits.maxBufferedBytes = 2000;
    EventLog::SetLimits(limits);
    int i = 0;
    while (EventLog::BufferedLines() == size_t(i)) Send(++i);
    EXPECT_GT(i, 5);
    EXPECT_EQ(Sent().size(), size_t(i)) << "the line that overflowed the buffer went too";
    Send(++i);
    Send(++i);
    runtime_.reset();
    EXPECT_EQ(Sent().size(), size_t(i)) << "the runtime's end keeps what was buffered";
}

TEST_F(EventLogTest, AFullFileRotatesAndOnlyTheOldestPiecesGo) {
    EventLogLimits limits;
    limits.maxFileBytes = 600;
    limits.keptPieces = 2;
    EventLog::SetLimits(limits);
    for (int i = 1; i <= 40; ++i) {
        Send(i);
        if (i % 3 == 0) {
            ASSERT_TRUE(EventLog::Flush());  // flushes of different sizes
        }
    }
    ASSERT_TRUE(EventLog::Flush());
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"appevents-2026-12-24.2.jsonl",
                                                     "appevents-2026-12-24.1.jsonl",
                                                     "appevents-2026-12-24.jsonl"}));
    for (const fs::path& f : EventFilesOf(EventLog::Folder())) {
        EXPECT_LE(fs::file_size(f), 600u);
    }
    // What is left is the newest events, whole and in order.
    const std::vector<int> kept = Sent();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 40);
    for (size_t k = 1; k < kept.size(); ++k) EXPECT_EQ(kept[k], kept[k - 1] + 1);
}

TEST_F(EventLogTest, TheFolderCapRemovesTheOldestDaysButNeverToday) {
    EventLogLimits limits;
    limits.maxFolderBytes = 1500;
    EventLog::SetLimits(limits);
    for (int day = 0; day < 6; ++day) {
        for (int k = 0; k < 5; ++k) Send(day * 10 + k);
        ASSERT_TRUE(EventLog::Flush());
        now += 24h;
    }
    now -= 24h;
    const std::vector<std::string> names = FileNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "appevents-2026-12-29.jsonl");
    EXPECT_LT(names.size(), 6u);
    std::uintmax_t total = 0;
    for (const fs::path& f : EventFilesOf(EventLog::Folder())) total += fs::file_size(f);
    EXPECT_LE(total, 1500u);
}

TEST_F(EventLogTest, ATornLastLineIsClosedBeforeNewLinesAndSkippedByReaders) {
    // A run killed mid-write left a line without its end.
    fs::create_directories(EventLog::Folder());
    const fs::path file = EventLog::FileOf(EventChannel::AppEvents, now);
    std::ofstream(file) << R"({"event":"E","parameters":{"i":"1"}})" "\n"
                        << R"({"event":"E","parameters":{"i":"2"}})" "\n"
                        << R"({"event":"E","param)";
    Send(3);
    ASSERT_TRUE(EventLog::Flush());
    test::LogCapture capture(LogLevel::Warning);
    EXPECT_EQ(Sent(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(capture.Entries().size(), 1u) << capture.AllText();
    EXPECT_NE(capture.Entries()[0].text.find("appevents-2026-12-24.jsonl line 3"),
              std::string::npos)
        << capture.AllText();
}

TEST_F(EventLogTest, LinesThatCannotBeWrittenWaitForTheNextFlush) {
    // The analytics folder is blocked by a file of that name.
    std::ofstream(EventLog::Folder()) << "not a folder";
    Send(1);
    {
        test::LogCapture capture(LogLevel::Warning);
        EXPECT_FALSE(EventLog::Flush());
        EXPECT_EQ(capture.Entries().size(), 1u) << capture.AllText();
    }
    EXPECT_EQ(EventLog::BufferedLines(), 1u);
    fs::remove(EventLog::Folder());
    Send(2);
    EXPECT_TRUE(EventLog::Flush());
    EXPECT_EQ(Sent(), (std::vector<int>{1, 2}));
}

TEST_F(EventLogTest, EveryUnreadableLineIsSkippedWithOneLogLine) {
    const std::string bad[] = {
        R"({"event":"E","param)",                            // torn
        std::string(100000, '[') + std::string(100000, ']'),  // nested past any event
        R"([1, 2])",                                         // not an object
        std::string("\xff\xfe\x00garbage", 10),                // not text
        R"({"event":"E","parameters":{"i":"9"}}{"event")",  // a line with more glued on
    };
    fs::create_directories(EventLog::Folder());
    std::ofstream out(EventLog::FileOf(EventChannel::AppEvents, now), std::ios::binary);
    int i = 0;
    for (const std::string& line : bad)
        out << R"({"event":"E","parameters":{"i":")" << ++i << "\"}}\n" << line << "\n";
    out.close();
    test::LogCapture capture(LogLevel::Warning);
    EXPECT_EQ(Sent(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(capture.Entries().size(), std::size(bad)) << capture.AllText();
}

TEST(EventFileNames, OnlyTheServicesFilesAreRead) {
    const struct {
        const char* name;
        bool ok;
        const char* channel;
        int piece;
    } cases[] = {
        {"appevents-2026-12-24.jsonl", true, "appevents", 0},
        {"attribution-2026-12-24.3.jsonl", true, "attribution", 3},
        {"my-channel-2026-01-02.jsonl", true, "my-channel", 0},
        {"appevents.jsonl", false, "", 0},
        {"appevents-2026-12-24.json", false, "", 0},
        {"appevents-2026-1-24.jsonl", false, "", 0},
        {"appevents-2026-12-24.x.jsonl", false, "", 0},
        {"-2026-12-24.jsonl", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseEventFileName(c.name);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!parsed) continue;
        EXPECT_EQ(parsed->channel, c.channel);
        EXPECT_EQ(parsed->piece, c.piece);
    }
}

}  // namespace
}  // namespace engine
