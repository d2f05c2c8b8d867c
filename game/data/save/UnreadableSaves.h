#pragma once

// Copies of stored values the game could not read, kept untouched so that a record written under
// another key (a settings mistake, an update that changed the key) or damaged in a way a later
// version can mend is never lost. Each distinct value is kept once, under
// "GameData.unreadable.<UTC time>" (a "-2", "-3", ... suffix when the second is taken), at most
// LIMIT of them; only beyond that is the oldest dropped. The single slot "GameData.unreadable" that
// earlier versions of the game kept counts as the oldest copy.
//
//   if (auto name = UnreadableSaves::Keep(prefs, stored)) ...  // "GameData.unreadable.2025..."
//   for (const std::string& name : UnreadableSaves::Names(prefs)) ...  // oldest first

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Preferences.h"

class UnreadableSaves {
public:
    UnreadableSaves() = delete;

    /// The most copies kept; keeping one more drops the oldest.
    static constexpr std::size_t LIMIT = 8;

    /// Names of the kept copies, oldest first.
    static std::vector<std::string> Names(const engine::IPreferences& prefs);

    /// Keeps `value` unless a kept copy already holds it, then drops the oldest copies beyond
    /// LIMIT. `now` names the new copy (a clock that went back still sorts it as the newest).
    /// Returns the name holding the value; nullopt when it could not be stored.
    static std::optional<std::string> Keep(engine::IPreferences& prefs, std::string_view value,
                                           std::time_t now = std::time(nullptr));
};
