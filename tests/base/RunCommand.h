#pragma once
// Runs a program as a person at a shell would, for tests of the real binaries: the exit code and
// what it printed on stdout and stderr.

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::test {

struct CommandRun {
    int exitCode = -1;  ///< -1 when it did not exit normally
    std::string out;    ///< stdout
    std::string err;    ///< stderr
};

/// Runs `command` through /bin/sh (arguments quoted by the caller).
inline CommandRun RunCommand(const std::string& command) {
    char errFile[] = "/tmp/ragswing-test-stderr-XXXXXX";
    const int fd = ::mkstemp(errFile);
    CommandRun run;
    if (fd < 0) return run;
    ::close(fd);
    FILE* pipe = ::popen((command + " 2>" + errFile).c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errFile, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(errFile);
    return run;
}

/// `text` quoted for /bin/sh.
inline std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace engine::test
