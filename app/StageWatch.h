#pragma once
// --watch: a stage designer edits a stage while the game runs. Every half second of the game's
// unscaled clock the watch looks at the files the current stage is made of (its prefab and every
// prefab nested in it, to any depth) and at the table files; when one has changed on disk it
// reads the tables again if a table changed, reads the changed prefabs again (and those that nest
// them), and loads the stage anew with the player on the bar they were on: in the lobby when they
// were in the lobby, otherwise aiming from that bar. A file that does not load (an edit saved
// half-way) is named in the log and the stage stays as it was until the next save.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace ragswing {

class StageWatch final : public engine::RuntimeSystem {
public:
    /// Seconds of the unscaled clock between looks at the files.
    static constexpr double kPeriod = 0.5;

    void OnFrameEnd() override;

    /// Stages loaded anew so far (tests, the log).
    int reloads() const { return reloads_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    /// The files of the stage now: its prefab resource paths (stage first, nested ones after)
    /// and their nesting, plus the tables.
    void Survey(const std::string& stagePath);
    /// Reads the prefabs `changed` names again, children before the prefabs nesting them;
    /// false when one does not load.
    bool ReadPrefabs(const std::set<std::string>& changed);
    void Reload(bool tablesChanged, const std::set<std::string>& changedPrefabs);

    static std::filesystem::path PrefabFile(const std::string& resourcePath);
    static Stamp StampOf(const std::filesystem::path& file);

    double nextLook_ = 0;
    std::string stagePath_;  ///< the resource path surveyed, "Prefabs/Stage/01/Stage_01"
    /// Prefab resource path -> the prefab paths it nests directly.
    std::map<std::string, std::set<std::string>> nests_;
    std::map<std::filesystem::path, Stamp> stamps_;  ///< every watched file as last seen
    std::set<std::string> unread_;  ///< prefabs changed but not yet read well
    int reloads_ = 0;
};

}  // namespace ragswing
