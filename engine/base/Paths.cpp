/*
 * Resolves the data, assets and config folders on demand and reads or replaces whole files. Each
 * folder comes from an explicit override, then an environment variable, then a fallback. The
 * overrides share one mutex-guarded object, and the getters work out their answer on each call, so
 * a changed override or variable takes effect at once. Writes go to a temporary sibling that is
 * synced and renamed over the target; a failure before that rename succeeds is logged and returned
 * as false.
 */
#include "engine/base/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/base/Log.h"

#ifndef RAGSWING_ASSETS_DIR
#define RAGSWING_ASSETS_DIR "assets"
#endif
#ifndef RAGSWING_CONFIG_DIR
#define RAGSWING_CONFIG_DIR "config"
#endif

namespace engine::Paths {
namespace fs = std::filesystem;
namespace {

// An empty path means that no override is set. The mutex guards every field, createdDataDir
// included.
struct Overrides {
    std::mutex mutex;
    fs::path dataDir;
    fs::path assetsDir;
    fs::path configDir;
    fs::path createdDataDir;  // the data folder last made sure of, so it is created once
};

// Allocated once and never freed, so path lookups still work from static destructors at exit.
Overrides& GetOverrides() {
    static Overrides* overrides = new Overrides();
    return *overrides;
}

// A variable set to an empty string counts as unset, so callers test only for an empty path.
fs::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : fs::path();
}

fs::path ResolveDataDir() {
    // XDG: a relative XDG_DATA_HOME is invalid and is ignored.
    if (fs::path env = FromEnv("RAGSWING_DATA_DIR"); !env.empty()) return env;
    if (fs::path xdg = FromEnv("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute())
        return xdg / "ragswing";
    if (fs::path home = FromEnv("HOME"); !home.empty())
        return home / ".local" / "share" / "ragswing";
    // Last resort without a home: the user id keeps users apart in the shared temp folder, for
    // example /tmp/ragswing-1000.
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return (ec ? fs::path("/tmp") : tmp) / ("ragswing-" + std::to_string(getuid()));
}

std::string Errno() {
    return std::strerror(errno);
}

// Writes all of `bytes`, resuming after signals and short writes.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write moves on by what was taken: with 10 bytes and 4 written, 6 remain from
        // offset 4.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncDir(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

fs::path DataDir() {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    fs::path dir = o.dataDir.empty() ? ResolveDataDir() : o.dataDir;
    // Creation runs only when the resolved folder differs from the last one made. After a failure
    // the field keeps its old value, so the next call tries again; the path is returned either
    // way.
    if (dir != o.createdDataDir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            Log::Error("paths: cannot create data folder {}: {}", dir.string(), ec.message());
        } else {
            o.createdDataDir = dir;
        }
    }
    return dir;
}

bool PrepareDataDir(std::string& error) {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    const fs::path dir = o.dataDir.empty() ? ResolveDataDir() : o.dataDir;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = "the data folder " + dir.string() + " is a file, not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // A folder can exist and still refuse files (read-only mounts, another user's folder): the
    // only sure test is to make one.
    const fs::path probe = dir / (".write-test-" + std::to_string(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write in the data folder " + dir.string() + ": " + Errno();
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    o.createdDataDir = dir;
    return true;
}

void SetDataDir(const fs::path& dir) {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.dataDir = dir;
}

fs::path AssetsDir() {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (fs::path env = FromEnv("RAGSWING_ASSETS_DIR"); !env.empty()) return env;
    return fs::path(RAGSWING_ASSETS_DIR);
}

void SetAssetsDir(const fs::path& dir) {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.assetsDir = dir;
}

fs::path ResourcesDir() {
    // No lock here: AssetsDir takes the mutex itself, and one thread must not lock a std::mutex
    // twice.
    return AssetsDir() / "Resources";
}

fs::path StreamingAssetsDir() {
    return AssetsDir() / "StreamingAssets";
}

fs::path ConfigDir() {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    if (!o.configDir.empty()) return o.configDir;
    if (fs::path env = FromEnv("RAGSWING_CONFIG_DIR"); !env.empty()) return env;
    return fs::path(RAGSWING_CONFIG_DIR);
}

void SetConfigDir(const fs::path& dir) {
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.configDir = dir;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code dirEc;
    // On POSIX a folder can open as a stream and fail only at the read, so it is caught first with
    // its own message.
    if (fs::is_directory(file, dirEc)) {
        Log::Error("paths: cannot read {}: it is a folder", file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (fs::exists(file, ec)) Log::Error("paths: cannot open {} for reading", file.string());
        return std::nullopt;
    }
    std::string bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(bytes.data(), size);
    }
    // A read shorter than the measured size, say from a file truncated meanwhile, is a failure
    // rather than partial content.
    if (in.bad() || (size > 0 && in.gcount() != size)) {
        Log::Error("paths: cannot read {}", file.string());
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes) {
    const fs::path dir = file.parent_path();
    std::error_code ec;
    // The error is not checked on the spot: if the folder is still absent, the open below fails
    // and reports it.
    if (!dir.empty()) fs::create_directories(dir, ec);

    // Unique per process and call, so concurrent writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    // Kept in the target's folder because rename is atomic only within one file system. The name
    // looks like save.json.tmp-4242-0.
    fs::path tmp = file;
    tmp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("paths: cannot create {}: {}", tmp.string(), Errno());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content. The error is logged before close and unlink can change errno.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        Log::Error("paths: cannot write {}: {}", tmp.string(), Errno());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (::close(fd) != 0) {
        Log::Error("paths: cannot write {}: {}", tmp.string(), Errno());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        Log::Error("paths: cannot replace {}: {}", file.string(), Errno());
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is only durable once the folder's entry is on disk.
    if (!SyncDir(dir)) Log::Warning("paths: cannot sync folder of {}: {}", file.string(), Errno());
    // The new content is already in place here, so a failed folder sync only warns.
    return true;
}

}  // namespace engine::Paths
