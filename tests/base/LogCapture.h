#pragma once

// Collects every log message written while it lives, for tests that check what was (or was not)
// logged.

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine::test {

class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
        std::string stackTrace;
    };

    explicit LogCapture(LogLevel level = LogLevel::Trace) : oldLevel_(Log::GetLevel()) {
        Log::SetLevel(level);
        id_ =
            Log::AddMessageListener([this](LogLevel l, std::string_view text, std::string_view st) {
                std::lock_guard lock(mutex_);
                entries_.push_back({l, std::string(text), std::string(st)});
            });
    }
    ~LogCapture() {
        Log::RemoveMessageListener(id_);
        Log::SetLevel(oldLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

    /// Every message and stack trace, one per line.
    std::string AllText() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& e : entries_) all += e.text + "\n" + e.stackTrace;
        return all;
    }

    /// Number of messages at `level`.
    int Count(LogLevel level) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& e : entries_) n += e.level == level;
        return n;
    }

    /// True when some message at `level` contains every one of `parts`.
    bool Has(LogLevel level, std::initializer_list<std::string_view> parts) const {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (e.level != level) continue;
            bool all = true;
            for (auto p : parts) all = all && e.text.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    LogLevel oldLevel_;
    int id_ = 0;
};

}  // namespace engine::test
