#include "engine/services/EventLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/RuntimeState.h"
#include "engine/core/Time.h"
#include "engine/services/EventFiles.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using SystemClock = std::chrono::system_clock;

/// Runtimes on several threads may share a data folder: one writer at a time.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

std::string DayOf(SystemClock::time_point when) {
    const std::time_t t = SystemClock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return fmt::format("{:04}-{:02}-{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

std::string IsoTime(SystemClock::time_point when) {
    const std::time_t t = SystemClock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch())
                        .count() %
                    1000;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                       utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                       ms < 0 ? ms + 1000 : ms);
}

fs::path PieceOf(const fs::path& file, int piece) {
    std::string name = file.filename().string();
    name.erase(name.size() - std::string_view(".jsonl").size());
    return file.parent_path() / fmt::format("{}.{}.jsonl", name, piece);
}

std::size_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

/// Whether the file's last byte is a line break (or the file is empty or missing).
bool EndsWithLineBreak(const fs::path& file, std::size_t size) {
    if (size == 0) return true;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return true;
    char last = '\n';
    if (std::fseek(f, -1, SEEK_END) == 0) last = static_cast<char>(std::fgetc(f));
    std::fclose(f);
    return last == '\n';
}

/// Appends `bytes` to `file` (created when missing). False when it could not be written whole.
bool AppendBytes(const fs::path& file, std::string_view bytes) {
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && whole;
}

/// One channel's lines for one day's file, in the order they came.
struct Pending {
    fs::path file;
    std::vector<std::string> lines;  ///< each ends in '\n'
};

/// The events service of one runtime.
struct EventLogState {
    std::function<void(std::string_view, const nlohmann::json&)> listener;
    bool fileOutput = true;
    EventLogLimits limits;
    EventLog::Clock clock;
    std::string session;
    long long seq = 0;
    std::vector<Pending> pending;
    std::size_t bufferedBytes = 0;

    EventLogState() = default;
    EventLogState(const EventLogState&) = delete;
    EventLogState& operator=(const EventLogState&) = delete;
    /// The runtime's end is the last chance to keep what is buffered.
    ~EventLogState() { Flush(); }

    SystemClock::time_point Now() const { return clock ? clock() : SystemClock::now(); }

    const std::string& Session() {
        if (session.empty()) {
            std::random_device device;
            const uint64_t id = (uint64_t(device()) << 32) ^ device();
            session = fmt::format("{:016x}", id);
        }
        return session;
    }

    bool Flush();
    bool WriteFile(Pending& p);
    /// Moves the current file to piece 1 and every older piece one further, dropping the last.
    void Rotate(const fs::path& file) const;
    void TrimFolder(const fs::path& folder) const;
};

EventLogState& S() {
    return RuntimeState::Current().Get<EventLogState>();
}

bool EventLogState::Flush() {
    if (pending.empty()) return true;
    std::lock_guard lock(FileMutex());
    std::error_code ec;
    const fs::path folder = EventLog::Folder();
    fs::create_directories(folder, ec);
    bool ok = true;
    for (Pending& p : pending) ok = WriteFile(p) && ok;
    std::erase_if(pending, [](const Pending& p) { return p.lines.empty(); });
    bufferedBytes = 0;
    for (const Pending& p : pending)
        for (const std::string& line : p.lines) bufferedBytes += line.size();
    TrimFolder(folder);
    return ok;
}

bool EventLogState::WriteFile(Pending& p) {
    std::size_t size = SizeOf(p.file);
    size_t written = 0;  // lines of p.lines already in the file
    while (written < p.lines.size()) {
        // A chunk of whole lines that fits the cap (a lone line longer than the cap still goes,
        // alone, into a fresh file).
        // A line break first closes a line torn by a kill.
        std::string chunk(EndsWithLineBreak(p.file, size) ? 0 : 1, '\n');
        size_t end = written;
        while (end < p.lines.size() &&
               (size + chunk.size() + p.lines[end].size() <= limits.maxFileBytes ||
                (size == 0 && end == written))) {
            chunk += p.lines[end];
            ++end;
        }
        if (end == written) {  // the file is full: a new piece begins
            Rotate(p.file);
            size = 0;
            continue;
        }
        if (!AppendBytes(p.file, chunk)) {
            Log::Warning("analytics: cannot write {}; {} events wait for the next try",
                         p.file.string(), p.lines.size() - written);
            p.lines.erase(p.lines.begin(), p.lines.begin() + static_cast<long>(written));
            return false;
        }
        size += chunk.size();
        written = end;
    }
    p.lines.clear();
    return true;
}

void EventLogState::Rotate(const fs::path& file) const {
    std::error_code ec;
    const int kept = std::max(0, limits.keptPieces);
    fs::remove(kept > 0 ? PieceOf(file, kept) : file, ec);
    for (int piece = kept - 1; piece >= 1; --piece)
        if (fs::exists(PieceOf(file, piece), ec))
            fs::rename(PieceOf(file, piece), PieceOf(file, piece + 1), ec);
    if (kept > 0) fs::rename(file, PieceOf(file, 1), ec);
    if (ec) Log::Warning("analytics: cannot rotate {}: {}", file.string(), ec.message());
}

void EventLogState::TrimFolder(const fs::path& folder) const {
    std::vector<fs::path> files = EventFilesOf(folder);  // oldest first
    std::size_t total = 0;
    for (const fs::path& f : files) total += SizeOf(f);
    for (const fs::path& f : files) {
        if (total <= limits.maxFolderBytes) break;
        // The files being written now stay: the cap trims history, not today's lines.
        const bool current = std::any_of(pending.begin(), pending.end(),
                                         [&](const Pending& p) { return p.file == f; }) ||
                              ParseEventFileName(f.filename().string())->day == DayOf(Now());
        if (current) continue;
        const std::size_t size = SizeOf(f);
        std::error_code ec;
        if (fs::remove(f, ec)) total -= size;
    }
}

}  // namespace

void EventLog::SetListener(std::function<void(std::string_view, const nlohmann::json&)> listener) {
    S().listener = std::move(listener);
}

void EventLog::SetFileOutput(bool enabled) {
    S().fileOutput = enabled;
}

void EventLog::SetLimits(const EventLogLimits& limits) {
    S().limits = limits;
}

void EventLog::SetClock(Clock clock) {
    S().clock = std::move(clock);
}

const std::string& EventLog::SessionId() {
    return S().Session();
}

fs::path EventLog::Folder() {
    return Paths::DataDir() / "analytics";
}

fs::path EventLog::FileOf(std::string_view channel, SystemClock::time_point when) {
    return Folder() / fmt::format("{}-{}.jsonl", channel, DayOf(when));
}

void EventLog::Append(std::string_view channel, nlohmann::json record) {
    EventLogState& s = S();
    const SystemClock::time_point now = s.Now();
    record["time"] = IsoTime(now);
    record["session"] = s.Session();
    record["seq"] = ++s.seq;
    record["channel"] = channel;
    record["gameTime"] = Time::timeAsDouble();
    if (s.listener) s.listener(channel, record);
    if (!s.fileOutput) return;
    const fs::path file = FileOf(channel, now);
    auto it = std::find_if(s.pending.begin(), s.pending.end(),
                           [&](const Pending& p) { return p.file == file; });
    if (it == s.pending.end()) it = s.pending.insert(s.pending.end(), Pending{file, {}});
    // Written in the order a reader looks for them: when, which run, what, then the rest.
    nlohmann::ordered_json ordered;
    for (const char* key : {"time", "session", "seq", "channel", "event", "parameters"})
        if (const auto found = record.find(key); found != record.end()) ordered[key] = *found;
    for (const auto& [key, value] : record.items())
        if (!ordered.contains(key)) ordered[key] = value;
    std::string line = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    s.bufferedBytes += line.size();
    it->lines.push_back(std::move(line));
    if (s.bufferedBytes > s.limits.maxBufferedBytes) s.Flush();
}

bool EventLog::Flush() {
    return S().Flush();
}

std::size_t EventLog::BufferedLines() {
    std::size_t n = 0;
    for (const Pending& p : S().pending) n += p.lines.size();
    return n;
}

}  // namespace engine
