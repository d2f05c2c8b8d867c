#pragma once

// The engine's log: one process-wide logger writing to stderr and, once opened, to a small rotating
// file in the user data folder. Callable from any thread and before any initialisation (the
// default logger is made on first use). A message whose level is filtered out costs one atomic
// load: its arguments are not formatted.
//
//   engine::Log::Info("loaded {} rows from {}", rows, path);
//   engine::Log::SetLevel(engine::LogLevel::Debug);
//   int id = engine::Log::AddMessageListener([](engine::LogLevel l, std::string_view text,
//                                              std::string_view stack) { ... });

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace engine {

/// Severity of a log message, lowest first. `Off` as a level filter silences everything.
enum class LogLevel : std::uint8_t { Trace, Debug, Info, Warning, Error, Off };

namespace Log {

/// Receives every message that passes the level filter: its level, the formatted text (no time
/// stamp, no level tag) and, for errors, a stack trace of the logging thread (empty otherwise or
/// where none can be had). Called on the thread that logged, one message at a time; a listener may
/// log (those messages reach the sinks but not the listeners again) and may remove itself.
using MessageListener =
    std::function<void(LogLevel level, std::string_view text, std::string_view stackTrace)>;

namespace detail {
inline std::atomic<LogLevel> g_level{LogLevel::Info};
void Write(LogLevel level, std::string_view text);
void WriteFormatFailure(LogLevel level, std::string_view format, const std::exception& error);
}  // namespace detail

/// True when a message of this level would be written (formatting can be skipped otherwise).
inline bool IsEnabled(LogLevel level) {
    return level != LogLevel::Off && level >= detail::g_level.load(std::memory_order_relaxed);
}

/// Writes an already formatted message.
inline void Message(LogLevel level, std::string_view text) {
    if (IsEnabled(level)) detail::Write(level, text);
}

/// Formats (fmt syntax, checked at compile time) and writes a message. Never throws.
template <typename... Args>
void Format(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!IsEnabled(level)) return;
    try {
        detail::Write(level, fmt::format(format, std::forward<Args>(args)...));
    } catch (const std::exception& error) {
        const fmt::string_view text = format;
        detail::WriteFormatFailure(level, std::string_view(text.data(), text.size()), error);
    }
}

template <typename... Args>
void Trace(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Trace, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Debug, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Info, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Warning, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Error, format, std::forward<Args>(args)...);
}

/// Sets the lowest level written (default Info). Applies to the console, the file and listeners.
void SetLevel(LogLevel level);
LogLevel GetLevel();

/// Parses "trace", "debug", "info", "warning" (or "warn"), "error", "off"; case-insensitive.
std::optional<LogLevel> ParseLevel(std::string_view name);

/// Lower-case name of a level ("warning" for Warning).
std::string_view LevelName(LogLevel level);

/// Adds the rotating log file at `<data dir>/logs/ragswing.log` (a few small files kept). Returns
/// false (and logs why) when the file cannot be opened; the console keeps working either way.
bool OpenFile();
/// Same, at an explicit file path (its folder is created).
bool OpenFile(const std::filesystem::path& file);
/// Closes the log file, if one is open.
void CloseFile();

/// Turns the stderr console on or off (headless tools and tests that capture through listeners).
void SetConsoleEnabled(bool enabled);

/// Registers a listener; returns its id (> 0). After RemoveMessageListener(id) returns, the
/// listener is never called again. Unknown ids are ignored.
int AddMessageListener(MessageListener listener);
void RemoveMessageListener(int id);

/// Pushes buffered output to the file.
void Flush();

/// Stack trace of the calling thread, one frame per line, innermost first, starting at the first
/// frame outside the logger and skipping `skipFrames` more. Empty where the platform offers none.
std::string CaptureStackTrace(int skipFrames = 0);

}  // namespace Log
}  // namespace engine
