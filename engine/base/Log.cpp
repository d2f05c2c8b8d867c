#include "engine/base/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/base/Paths.h"

namespace engine::Log {
namespace {

// Size of one log file and how many older ones are kept: the log is for bug reports, not history.
constexpr std::size_t kFileBytes = 512 * 1024;
constexpr std::size_t kFileCount = 2;
constexpr int kMaxStackFrames = 48;

struct ListenerEntry {
    int id;
    MessageListener fn;
};

struct State {
    std::mutex sinkMutex;  // guards the logger's sink list and the file/console pointers
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
    bool consoleEnabled = true;

    // Held while listeners run, so that removal waits for a call in progress on another thread.
    // Recursive: a listener may add or remove listeners.
    std::recursive_mutex listenerMutex;
    std::vector<ListenerEntry> listeners;
    int nextId = 1;

    State() {
        console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        logger = std::make_shared<spdlog::logger>("ragswing", console);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        logger->set_level(spdlog::level::trace);  // filtering happens before formatting, in Log.h
        logger->flush_on(spdlog::level::trace);   // a crash must not lose the last lines
    }

    void RebuildSinks() {
        auto& sinks = logger->sinks();
        sinks.clear();
        if (consoleEnabled) sinks.push_back(console);
        if (file) sinks.push_back(file);
    }
};

// Never destroyed: messages logged from static destructors at exit still find a logger.
State& GetState() {
    static State* state = new State();
    return *state;
}

// Set while this thread is inside a listener, so that a listener's own messages are not fed back.
thread_local bool t_inListener = false;

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            break;
    }
    return spdlog::level::off;
}

// backtrace_symbols gives "module(mangled+0x1f) [0xaddr]"; the mangled name is demangled in place.
std::string DemangleFrame(const char* frame) {
    std::string line = frame;
    const auto open = line.find('(');
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) line.replace(open + 1, plus - open - 1, demangled);
    std::free(demangled);
    return line;
}

}  // namespace

std::string CaptureStackTrace(int skipFrames) {
    void* frames[kMaxStackFrames];
    const int count = backtrace(frames, kMaxStackFrames);
    if (count <= 0) return {};
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) return {};
    std::vector<std::string> lines(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) lines[static_cast<std::size_t>(i)] = DemangleFrame(symbols[i]);
    // The logger's own frames come first (this function, Write, any out-of-line wrapper, and a
    // sanitiser's interceptor above them); the trace starts after the last of them. Frame counts
    // alone would be wrong once wrappers are inlined.
    constexpr std::size_t kLoggerFrames = 10;
    std::size_t first = 1;
    for (std::size_t i = 0; i < lines.size() && i < kLoggerFrames; ++i)
        if (lines[i].find("engine::Log::") != std::string::npos) first = i + 1;
    std::string trace;
    for (std::size_t i = first + static_cast<std::size_t>(std::max(0, skipFrames));
         i < lines.size(); ++i) {
        trace += lines[i];
        trace += '\n';
    }
    std::free(symbols);
    return trace;
}

namespace detail {

void Write(LogLevel level, std::string_view text) {
    State& state = GetState();
    {
        std::lock_guard lock(state.sinkMutex);
        state.logger->log(ToSpd(level), "{}", text);
    }
    if (t_inListener) return;
    std::lock_guard lock(state.listenerMutex);
    if (state.listeners.empty()) return;
    const std::string stack = level == LogLevel::Error ? CaptureStackTrace() : std::string();
    t_inListener = true;
    // Copy: a listener may add or remove listeners while we iterate.
    const std::vector<ListenerEntry> listeners = state.listeners;
    for (const auto& entry : listeners) {
        try {
            entry.fn(level, text, stack);
        } catch (...) {
            // A faulty listener must not take logging down with it.
        }
    }
    t_inListener = false;
}

void WriteFormatFailure(LogLevel level, std::string_view format, const std::exception& error) {
    try {
        Write(level,
              fmt::format("(log message could not be formatted: {}) {}", error.what(), format));
    } catch (...) {
    }
}

}  // namespace detail

void SetLevel(LogLevel level) {
    detail::g_level.store(level, std::memory_order_relaxed);
}

LogLevel GetLevel() {
    return detail::g_level.load(std::memory_order_relaxed);
}

std::optional<LogLevel> ParseLevel(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "trace") return LogLevel::Trace;
    if (lower == "debug") return LogLevel::Debug;
    if (lower == "info") return LogLevel::Info;
    if (lower == "warning" || lower == "warn") return LogLevel::Warning;
    if (lower == "error") return LogLevel::Error;
    if (lower == "off") return LogLevel::Off;
    return std::nullopt;
}

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return "trace";
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "unknown";
}

bool OpenFile() {
    return OpenFile(Paths::DataDir() / "logs" / "ragswing.log");
}

bool OpenFile(const std::filesystem::path& file) {
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kFileBytes,
                                                                      kFileCount);
    } catch (const std::exception& error) {
        Error("log: cannot open log file {}: {}", file.string(), error.what());
        return false;
    }
    State& state = GetState();
    std::lock_guard lock(state.sinkMutex);
    state.file = std::move(sink);
    state.RebuildSinks();
    return true;
}

void CloseFile() {
    State& state = GetState();
    std::lock_guard lock(state.sinkMutex);
    if (state.file) state.file->flush();
    state.file.reset();
    state.RebuildSinks();
}

void SetConsoleEnabled(bool enabled) {
    State& state = GetState();
    std::lock_guard lock(state.sinkMutex);
    state.consoleEnabled = enabled;
    state.RebuildSinks();
}

int AddMessageListener(MessageListener listener) {
    State& state = GetState();
    std::lock_guard lock(state.listenerMutex);
    const int id = state.nextId++;
    state.listeners.push_back({id, std::move(listener)});
    return id;
}

void RemoveMessageListener(int id) {
    State& state = GetState();
    std::lock_guard lock(state.listenerMutex);
    std::erase_if(state.listeners, [id](const ListenerEntry& e) { return e.id == id; });
}

void Flush() {
    State& state = GetState();
    std::lock_guard lock(state.sinkMutex);
    state.logger->flush();
}

}  // namespace engine::Log
