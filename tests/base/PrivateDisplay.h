#pragma once
// A private Xvfb for one test process, so window tests run in parallel never send their mouse or
// keys to each other's windows (all sit at 0,0 without a window manager). Without Xvfb installed
// the current DISPLAY is used. Register it once per test binary:
//
//   [[maybe_unused]] auto* const g_display = ::testing::AddGlobalTestEnvironment(
//       new engine::test::PrivateDisplay("540x960x24"));

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace engine::test {

class PrivateDisplay : public ::testing::Environment {
public:
    /// `screen`: Xvfb's screen as WIDTHxHEIGHTxDEPTH.
    explicit PrivateDisplay(std::string screen) : screen_(std::move(screen)) {}

    void SetUp() override {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                         "0",    screen_,      "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
            close(fds[0]);
            close(fds[1]);
            return;
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n > 0)
            setenv("DISPLAY", (":" + std::string(buf, size_t(n) - (buf[n - 1] == '\n'))).c_str(),
                   1);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    std::string screen_;
    pid_t pid_ = 0;
};

}  // namespace engine::test
