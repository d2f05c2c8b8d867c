#pragma once

// Preferences in one SQLite file (WAL journal, synchronous=FULL): every setter is its own committed
// transaction, so a value is on disk when the call returns and a crash or kill at any moment leaves
// the file readable with every completed write in it.
//
// The file never stops the game: when it cannot be opened the preferences live in memory (logged
// with the file name); a corrupt file is renamed aside (kept for inspection) and a fresh file is
// started.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/storage/Preferences.h"

namespace engine {

class SqlitePreferences final : public IPreferences {
public:
    /// Opens (or creates) the file, reading all its values.
    explicit SqlitePreferences(std::filesystem::path file);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    /// The game's preferences file, `<data dir>/prefs.sqlite`.
    static std::unique_ptr<SqlitePreferences> OpenDefault();

    /// Every value of an existing file, read without changing it: no file, journal or table is
    /// created, and a damaged file stays where it is (inspection tools). Null with `error` saying
    /// why when the file cannot be opened or read, or fails its integrity check.
    static std::unique_ptr<MemoryPreferences> ReadOnly(const std::filesystem::path& file,
                                                       std::string& error);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, std::int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;
    std::vector<std::string> Keys(std::string_view prefix = {}) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

    /// True while values go to the file; false after falling back to memory.
    bool IsPersistent() const;
    const std::filesystem::path& File() const { return file_; }

private:
    struct Db;
    bool Store(std::string_view key, const MemoryPreferences::Value& value);
    bool Remove(std::string_view key, bool all);
    bool WriteFailed(int code, std::string_view what);
    bool OpenOrRecover();

    mutable std::mutex mutex_;  // guards db_ and keeps the cache and the file in the same order
    std::filesystem::path file_;
    std::unique_ptr<Db> db_;   // null when living in memory
    MemoryPreferences cache_;  // every value, so reads never touch the file
};

}  // namespace engine
