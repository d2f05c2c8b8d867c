/*
 * Holds typed values in a mutex-guarded sorted map, and gives game code static calls that reach
 * whichever store the current runtime has installed. Two levels of locking are at work:
 * PlayerPrefs takes a shared lock to keep the installed store alive during a call, and the memory
 * store takes its own mutex to protect the values. Replacing the store needs the first lock
 * exclusively, so it waits for forwarded calls to finish.
 */
#include "engine/storage/Preferences.h"

#include <shared_mutex>
#include <utility>

#include "engine/base/RuntimeState.h"

namespace engine {

// ---- MemoryPreferences ----------------------------------------------------------------------

namespace {
// The caller must hold the map's mutex. A missing key and a value of another type both give the
// default, since get_if returns null when the variant holds a different alternative.
template <typename T, typename Map>
T GetAs(const Map& values, std::string_view key, T defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : defaultValue;
}
}  // namespace

std::string MemoryPreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    // The result is a copy made while the lock is still held, so later writes cannot change it.
    return GetAs<std::string>(values_, key, std::string(defaultValue));
}

std::int32_t MemoryPreferences::GetInt(std::string_view key, std::int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    return GetAs<std::int32_t>(values_, key, defaultValue);
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    return GetAs<float>(values_, key, defaultValue);
}

void MemoryPreferences::Put(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // The map's transparent comparison lets find take the view directly; a key string is built
    // only for a new entry. Assigning to the variant replaces the type along with the value, so a
    // key that held an int can become a string.
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

std::map<std::string, MemoryPreferences::Value, std::less<>> MemoryPreferences::Snapshot() const {
    // Copying under the lock lets the caller walk the result freely, even while calling Put on
    // this same store, which would deadlock if the mutex were still held.
    std::lock_guard lock(mutex_);
    return values_;
}

bool MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
    return true;
}

bool MemoryPreferences::SetInt(std::string_view key, std::int32_t value) {
    Put(key, value);
    return true;
}

bool MemoryPreferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
    return true;
}

bool MemoryPreferences::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::vector<std::string> MemoryPreferences::Keys(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    // Keys sharing a prefix sit together in the sorted map, so the walk starts at the first key
    // not below the prefix and stops at the first mismatch. With "a", "level1", "level2", "music"
    // and prefix "level", it starts at "level1" and ends at "music". An empty prefix matches every
    // key.
    for (auto it = values_.lower_bound(prefix);
         it != values_.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

bool MemoryPreferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Erasing goes through the iterator because erasing by string_view needs C++23. Deleting an
    // absent key also returns true.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool MemoryPreferences::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    return true;
}

// ---- PlayerPrefs ----------------------------------------------------------------------------

namespace {
struct Installed {
    std::shared_mutex mutex;  // shared while forwarding, exclusive while replacing
    std::unique_ptr<IPreferences> prefs = std::make_unique<MemoryPreferences>();
};

// Each runtime has its own (a solver's worlds never write each other's records); code outside a
// runtime uses its thread's own, which on the main thread lives for the process.
Installed& GetInstalled() {
    return RuntimeState::Current().Get<Installed>();
}

// Holds the shared lock for the whole of `f`, so Install cannot destroy the store in mid-call. `f`
// must not call Install for the same runtime: it would wait for the lock its own thread holds. The
// plain auto return type hands results back by value.
template <typename F>
auto Forward(F&& f) {
    Installed& installed = GetInstalled();
    std::shared_lock lock(installed.mutex);
    return f(*installed.prefs);
}
}  // namespace

void PlayerPrefs::Install(std::unique_ptr<IPreferences> preferences) {
    // Replacing null before the swap keeps the installed pointer non-null, which Forward and
    // Instance rely on.
    if (!preferences) preferences = std::make_unique<MemoryPreferences>();
    Installed& installed = GetInstalled();
    std::unique_ptr<IPreferences> old;
    {
        // Waits for running Forward calls to end and holds back new ones, but only for the pointer
        // swap.
        std::unique_lock lock(installed.mutex);
        old = std::exchange(installed.prefs, std::move(preferences));
    }
    // `old` closes its file here, outside the lock.
}

IPreferences& PlayerPrefs::Instance() {
    Installed& installed = GetInstalled();
    // This lock ends on return, so it covers reading the pointer but not later use of the
    // reference; a caller that keeps it must ensure no Install happens meanwhile.
    std::shared_lock lock(installed.mutex);
    return *installed.prefs;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // Capturing the views by reference is fine because Forward runs the lambda before it returns.
    return Forward([&](IPreferences& p) { return p.GetString(key, defaultValue); });
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Forward([&](IPreferences& p) { return p.GetInt(key, defaultValue); });
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Forward([&](IPreferences& p) { return p.GetFloat(key, defaultValue); });
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // Writes take the shared lock too: it guards which store is installed, not its contents, so
    // the store must do its own locking between concurrent setters.
    return Forward([&](IPreferences& p) { return p.SetString(key, value); });
}
bool PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    return Forward([&](IPreferences& p) { return p.SetInt(key, value); });
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    return Forward([&](IPreferences& p) { return p.SetFloat(key, value); });
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Forward([&](IPreferences& p) { return p.HasKey(key); });
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    return Forward([&](IPreferences& p) { return p.DeleteKey(key); });
}
bool PlayerPrefs::DeleteAll() {
    return Forward([&](IPreferences& p) { return p.DeleteAll(); });
}
bool PlayerPrefs::Save() {
    return Forward([](IPreferences& p) { return p.Save(); });
}

}  // namespace engine
