#include "engine/storage/SqlitePreferences.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Stored type of a value, the `kind` column.
enum Kind : int { kString = 0, kInt = 1, kFloat = 2 };

// How long a write waits for another process holding the file (a second game instance), ms.
constexpr int kBusyTimeoutMs = 2000;

enum class OpenResult { Ok, Corrupt, Failed };

int Primary(int code) {
    return code & 0xff;
}

bool IsCorruption(int code) {
    // SQLITE_ERROR after a successful open means the file holds a database that is not ours (a
    // table of another shape): as unusable as a damaged one.
    const int primary = Primary(code);
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

std::string Suffixed(const fs::path& file, const std::string& suffix) {
    return file.string() + suffix;
}

// Renames the file and its journal files aside, keeping them for inspection. Returns the new name
// of the main file (empty when it could not be moved).
fs::path MoveAside(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::error_code ec;
    fs::path aside;
    for (int n = 0; n < 1000; ++n) {
        aside =
            Suffixed(file, std::string(".corrupt-") + stamp + (n ? "-" + std::to_string(n) : ""));
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const fs::path from = Suffixed(file, journal);
        if (fs::exists(from, ec)) fs::rename(from, Suffixed(aside, journal), ec);
    }
    return aside;
}

}  // namespace

struct SqlitePreferences::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        sqlite3_close_v2(handle);
    }

    std::string Message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // Runs a prepared statement to completion and resets it. Returns the SQLite result code.
    static int Run(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    static void BindKey(sqlite3_stmt* stmt, std::string_view key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }

    int Upsert(std::string_view key, const MemoryPreferences::Value& value) {
        BindKey(upsert, key);
        if (const auto* s = std::get_if<std::string>(&value)) {
            sqlite3_bind_int(upsert, 2, kString);
            sqlite3_bind_text(upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert, 2, kInt);
            sqlite3_bind_int(upsert, 3, *i);
        } else {
            sqlite3_bind_int(upsert, 2, kFloat);
            sqlite3_bind_double(upsert, 3, static_cast<double>(std::get<float>(value)));
        }
        return Run(upsert);
    }

    // Opens the file read-only and reads every value into `cache`, changing nothing on disk.
    OpenResult OpenReadOnly(const fs::path& file, MemoryPreferences& cache, std::string& error) {
        // Without a write-ahead log every value is in the file itself: opened as immutable,
        // SQLite makes no log or index file beside it. With one (a running or crashed game) the
        // log is read too, and it is already there.
        std::error_code ec;
        const bool logged = fs::exists(Suffixed(file, "-wal"), ec);
        std::string uri = "file:";
        for (char c : file.string()) {
            if (c == '?' || c == '#' || c == '%')
                uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else
                uri += c;
        }
        uri += logged ? "?mode=ro" : "?mode=ro&immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &handle,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK) {
            error = Message();
            return OpenResult::Failed;
        }
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        if (OpenResult r = Check(error); r != OpenResult::Ok) return r;
        return ReadAll(file, cache, error);
    }

    // PRAGMA quick_check: Corrupt when the file is damaged or not ours.
    OpenResult Check(std::string& error) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, error);
        rc = sqlite3_step(check);
        const bool healthy =
            rc == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (healthy) return OpenResult::Ok;
        if (rc != SQLITE_ROW && !IsCorruption(rc)) return Fail(rc, error);
        error = "integrity check failed";
        return OpenResult::Corrupt;
    }

    // Opens the file, sets it up and reads every value into `cache`. On failure `error` says why.
    OpenResult Open(const fs::path& file, MemoryPreferences& cache, std::string& error) {
        int rc = sqlite3_open_v2(file.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            // Opening never reads the file, so a failure here is about the path, not the content.
            error = Message();
            return OpenResult::Failed;
        }
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        // WAL with synchronous=FULL: each commit is synced to disk before it returns.
        const char* setup[] = {
            "PRAGMA journal_mode=WAL",
            "PRAGMA synchronous=FULL",
            ("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
             "NULL, value) WITHOUT ROWID"),
        };
        for (const char* sql : setup) {
            rc = Exec(sql);
            if (rc != SQLITE_OK) return Fail(rc, error);
        }

        if (OpenResult r = Check(error); r != OpenResult::Ok) return r;
        if (OpenResult r = ReadAll(file, cache, error); r != OpenResult::Ok) return r;

        const struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&upsert,
             "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
             "SET kind = excluded.kind, value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&removeAll, "DELETE FROM prefs"},
        };
        for (const auto& s : statements) {
            rc = sqlite3_prepare_v3(handle, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, error);
        }
        return OpenResult::Ok;
    }

    OpenResult Fail(int rc, std::string& error) {
        error = Message();
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }

    OpenResult ReadAll(const fs::path& file, MemoryPreferences& cache, std::string& error) {
        sqlite3_stmt* select = nullptr;
        int rc =
            sqlite3_prepare_v2(handle, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, error);
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
            const int kind = sqlite3_column_int(select, 1);
            const int type = sqlite3_column_type(select, 2);
            if (kind == kString && type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                cache.Put(
                    key,
                    std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
            } else if (kind == kInt && type == SQLITE_INTEGER &&
                       sqlite3_column_int64(select, 2) >=
                           std::numeric_limits<std::int32_t>::min() &&
                       sqlite3_column_int64(select, 2) <=
                           std::numeric_limits<std::int32_t>::max()) {
                cache.Put(key, static_cast<std::int32_t>(sqlite3_column_int64(select, 2)));
            } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                cache.Put(key, static_cast<float>(sqlite3_column_double(select, 2)));
            } else {
                Log::Warning("preferences: {}: key '{}' has an unreadable value; ignored",
                             file.string(), key);
            }
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) return Fail(rc, error);
        return OpenResult::Ok;
    }
};

SqlitePreferences::SqlitePreferences(fs::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    OpenOrRecover();
}

SqlitePreferences::~SqlitePreferences() = default;

std::unique_ptr<SqlitePreferences> SqlitePreferences::OpenDefault() {
    return std::make_unique<SqlitePreferences>(Paths::DataDir() / "prefs.sqlite");
}

std::unique_ptr<MemoryPreferences> SqlitePreferences::ReadOnly(const fs::path& file,
                                                               std::string& error) {
    auto values = std::make_unique<MemoryPreferences>();
    Db db;
    switch (db.OpenReadOnly(file, *values, error)) {
        case OpenResult::Ok:
            return values;
        case OpenResult::Corrupt:
            error = "corrupt (" + error + ")";
            return nullptr;
        case OpenResult::Failed:
            return nullptr;
    }
    return nullptr;
}

// Opens file_ into db_, writing the cache's values into it (they are the newer ones when recovering
// mid-run). A corrupt file is moved aside and replaced by a fresh one. Leaves db_ null (memory
// only) when no file can be used.
bool SqlitePreferences::OpenOrRecover() {
    db_.reset();
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);

    for (int attempt = 0; attempt < 2; ++attempt) {
        auto db = std::make_unique<Db>();
        MemoryPreferences loaded;
        std::string error;
        const OpenResult result = db->Open(file_, loaded, error);
        if (result == OpenResult::Ok) {
            // Values already set this run win over what the file held.
            auto current = cache_.Snapshot();
            for (auto& [key, value] : loaded.Snapshot())
                if (current.find(key) == current.end()) cache_.Put(key, value);
            bool ok = true;
            if (!current.empty()) {
                ok = db->Exec("BEGIN IMMEDIATE") == SQLITE_OK;
                for (const auto& [key, value] : current)
                    ok = ok && db->Upsert(key, value) == SQLITE_OK;
                ok = ok && db->Exec("COMMIT") == SQLITE_OK;
            }
            if (!ok) {
                Log::Error("preferences: cannot write to {}: {}; keeping values in memory",
                           file_.string(), db->Message());
                return false;
            }
            db_ = std::move(db);
            return true;
        }
        db.reset();  // closes the file before it is moved
        if (result == OpenResult::Corrupt && attempt == 0) {
            const fs::path aside = MoveAside(file_);
            if (aside.empty()) {
                Log::Error(
                    "preferences: {} is corrupt ({}) and cannot be moved aside; keeping values "
                    "in memory",
                    file_.string(), error);
                return false;
            }
            Log::Error("preferences: {} is corrupt ({}); moved it to {} and started a new file",
                       file_.string(), error, aside.string());
            continue;
        }
        Log::Error("preferences: cannot open {}: {}; keeping values in memory", file_.string(),
                   error);
        return false;
    }
    return false;
}

bool SqlitePreferences::WriteFailed(int code, std::string_view what) {
    Log::Error("preferences: cannot {} in {}: {}", what, file_.string(), sqlite3_errstr(code));
    if (Primary(code) == SQLITE_CORRUPT || Primary(code) == SQLITE_NOTADB) {
        // The file went bad under us: start a fresh one holding everything we know.
        return OpenOrRecover();
    }
    return false;
}

bool SqlitePreferences::Store(std::string_view key, const MemoryPreferences::Value& value) {
    std::lock_guard lock(mutex_);
    cache_.Put(key, value);
    if (!db_) return false;
    const int rc = db_->Upsert(key, value);
    return rc == SQLITE_OK || WriteFailed(rc, fmt::format("store key '{}'", key));
}

bool SqlitePreferences::Remove(std::string_view key, bool all) {
    std::lock_guard lock(mutex_);
    if (all) {
        cache_.DeleteAll();
    } else {
        cache_.DeleteKey(key);
    }
    if (!db_) return false;
    int rc;
    if (all) {
        rc = Db::Run(db_->removeAll);
    } else {
        Db::BindKey(db_->remove, key);
        rc = Db::Run(db_->remove);
    }
    return rc == SQLITE_OK || WriteFailed(rc, all ? std::string("delete all keys")
                                                  : fmt::format("delete key '{}'", key));
}

std::string SqlitePreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
    return cache_.GetString(key, defaultValue);
}
std::int32_t SqlitePreferences::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return cache_.GetInt(key, defaultValue);
}
float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
    return cache_.GetFloat(key, defaultValue);
}
bool SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}
bool SqlitePreferences::SetInt(std::string_view key, std::int32_t value) {
    return Store(key, value);
}
bool SqlitePreferences::SetFloat(std::string_view key, float value) {
    return Store(key, value);
}
bool SqlitePreferences::HasKey(std::string_view key) const {
    return cache_.HasKey(key);
}
std::vector<std::string> SqlitePreferences::Keys(std::string_view prefix) const {
    return cache_.Keys(prefix);
}
bool SqlitePreferences::DeleteKey(std::string_view key) {
    return Remove(key, false);
}
bool SqlitePreferences::DeleteAll() {
    return Remove({}, true);
}

bool SqlitePreferences::Save() {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

bool SqlitePreferences::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

}  // namespace engine
