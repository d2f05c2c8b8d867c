#pragma once

// Account values and server addresses from config/settings.json, each overridable by an environment
// variable named RAGSWING_ plus the key in upper snake case (saveCipherKey ->
// RAGSWING_SAVE_CIPHER_KEY; attributionEventTokens takes a JSON object). These are secrets: nothing
// here ever logs or shows a value, only key names and what is wrong with them. A few optional keys
// tune the platform services (the house ads' adFillRate and adLoadSeconds, offline); an absent
// one leaves the service its default.
//
//   engine::Settings::LoadDefault();
//   std::string key = engine::Settings::Get().GetString("saveCipherKey");

#include <filesystem>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    /// The process-wide settings; empty until Load succeeds for at least some keys.
    static Settings& Get();

    /// Reads `file`, applies environment overrides and checks every key's presence and form. Each
    /// missing or malformed key is logged as one error naming the key and its source (never its
    /// value) and is left unset; the valid keys are installed either way. Returns true only when
    /// every key is present and well formed. A missing or unreadable file is an error, but the
    /// environment alone may still supply all keys.
    static bool Load(const std::filesystem::path& file);
    /// Load(Paths::ConfigDir() / "settings.json").
    static bool LoadDefault();
    /// As Load, with the file's text already read; `fileName` names it in log lines.
    static bool LoadText(std::string_view text, const std::string& fileName);

    /// The keys every settings file must hold.
    static const std::vector<std::string>& Keys();
    /// The environment variable overriding `key`: "saveCipherKey" -> "RAGSWING_SAVE_CIPHER_KEY".
    static std::string EnvName(std::string_view key);

    /// True when `key` was loaded and well formed.
    bool Has(std::string_view key) const;
    /// The value of a string key; empty when unset (or when `key` names a map).
    std::string GetString(std::string_view key) const;
    /// The entries of a map key (attributionEventTokens: event name -> token); empty when unset.
    std::map<std::string, std::string> GetStringMap(std::string_view key) const;

    /// An optional tuning key (adFillRate 0..1, adLoadSeconds 0..60): `fallback` when absent or
    /// malformed.
    double GetNumber(std::string_view key, double fallback) const;
    /// An optional flag key (offline): `fallback` when absent or malformed.
    bool GetFlag(std::string_view key, bool fallback) const;

    /// Forgets every value (tests).
    void Clear();

private:
    /// Load's work; `fileText` is empty when the file could not be read.
    static bool Apply(const std::optional<std::string>& fileText, const std::string& fileName);

    mutable std::shared_mutex mutex_;
    std::map<std::string, std::string, std::less<>> strings_;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> maps_;
    std::map<std::string, double, std::less<>> numbers_;
};

}  // namespace engine
