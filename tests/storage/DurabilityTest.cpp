#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/SqlitePreferences.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads what the writer reported until `deadline`; returns the complete lines' numbers.
void ReadReports(int fd, std::string& pending, std::vector<long>& reported,
                 std::chrono::steady_clock::time_point deadline, bool untilFirst) {
    char buffer[4096];
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (untilFirst && !reported.empty())) return;
        pollfd pfd{fd, POLLIN, 0};
        const int wait = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        if (::poll(&pfd, 1, std::max(wait, 1)) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            reported.push_back(std::stol(pending.substr(0, nl)));
            pending.erase(0, nl + 1);
        }
    }
}

// A writer storing key after key is killed with SIGKILL at a random moment, several times over
// the same file. After each kill the file must open cleanly and hold every value the writer had
// been told was stored.
TEST(PreferencesDurability, EveryReportedWriteSurvivesSigkill) {
    const test::TestDir dir;
    const std::string file = (dir / "prefs.sqlite").string();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(1, 120);

    std::vector<long> survived;  // every index any writer reported, across rounds
    long next = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string first = std::to_string(next);
        char* args[] = {const_cast<char*>(RAGSWING_PREFS_WRITER), const_cast<char*>(file.c_str()),
                        const_cast<char*>(first.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, RAGSWING_PREFS_WRITER, &actions, nullptr, args, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        // Wait for the first stored value, then let it run a random while and kill it.
        std::string pending;
        std::vector<long> reported;
        const auto start = std::chrono::steady_clock::now();
        ReadReports(out[0], pending, reported, start + std::chrono::seconds(20), true);
        ASSERT_FALSE(reported.empty()) << "the writer never stored anything";
        ReadReports(
            out[0], pending, reported,
            std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random)),
            false);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited by itself with " << WEXITSTATUS(status);
        // Whatever it reported before dying is still in the pipe.
        ReadReports(out[0], pending, reported,
                    std::chrono::steady_clock::now() + std::chrono::seconds(5), false);
        ::close(out[0]);

        survived.insert(survived.end(), reported.begin(), reported.end());
        next = reported.back() + 1;

        test::LogCapture capture(LogLevel::Warning);
        SqlitePreferences prefs(file);
        EXPECT_TRUE(prefs.IsPersistent());
        EXPECT_EQ(capture.Entries().size(), 0u) << capture.AllText();
        long missing = 0;
        for (long i : survived)
            if (prefs.GetInt("k" + std::to_string(i), -1) != i) ++missing;
        EXPECT_EQ(missing, 0) << "of " << survived.size() << " reported writes";
    }
}

}  // namespace
}  // namespace engine
