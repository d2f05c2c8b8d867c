#pragma once

// Key-value preferences like the big engines' player prefs: small typed values (strings, 32-bit
// ints, floats) stored under string keys. IPreferences is the service; SqlitePreferences
// (engine/storage/SqlitePreferences.h) keeps them in a crash-safe file, MemoryPreferences keeps
// them for one run (tests, and the fallback when the file cannot be used). PlayerPrefs is the
// static facade game code calls.
//
// A value has one type: reading a key with another type's getter (GetInt on a string) gives the
// default, as the big engines do; setting a key with another type replaces its value and type.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;

    /// Setters return true when the value is stored for good (for a file: on disk when the call
    /// returns). On false the value still reads back for the rest of this run.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    /// Every key that starts with `prefix` (all keys for an empty prefix), in byte order.
    virtual std::vector<std::string> Keys(std::string_view prefix = {}) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;

    /// Makes sure everything set so far is stored. Every setter already stores its value, so this
    /// only reports: false when the values live in memory alone (nothing will survive the run).
    virtual bool Save() = 0;
};

/// Preferences held in memory for one run.
class MemoryPreferences final : public IPreferences {
public:
    using Value = std::variant<std::string, std::int32_t, float>;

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
    bool Save() override { return true; }

    /// Stores a value of any type (used by SqlitePreferences to fill its cache).
    void Put(std::string_view key, Value value);
    /// A copy of every key and value.
    std::map<std::string, Value, std::less<>> Snapshot() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
};

/// The game's preferences, forwarding to the IPreferences installed in the runtime current on this
/// thread. Until Install is called the values live in memory.
class PlayerPrefs {
public:
    /// Replaces the installed preferences; nullptr installs fresh MemoryPreferences.
    static void Install(std::unique_ptr<IPreferences> preferences);
    /// The installed preferences; the reference is valid until the next Install.
    static IPreferences& Instance();

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, std::int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
};

}  // namespace engine
