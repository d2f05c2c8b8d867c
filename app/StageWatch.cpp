#include "app/StageWatch.h"

#include <nlohmann/json.hpp>
#include <fmt/format.h>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/scene/PrefabLoader.h"
#include "game/core/GameManager.h"
#include "game/data/tables/DataManager.h"
#include "game/ui/UIManager.h"

namespace ragswing {

namespace fs = std::filesystem;
namespace Log = engine::Log;

namespace {

/// The prefabs a prefab file nests directly: every "prefab" of an object in it.
std::set<std::string> NestedPrefabs(const fs::path& file) {
    std::set<std::string> out;
    const auto text = engine::Paths::ReadFile(file);
    if (!text) return out;
    // Prefab files may hold comments.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false, true);
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (auto p = j.find("prefab"); p != j.end() && p->is_string())
                out.insert(p->get<std::string>());
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    walk(doc);  // a file that is not JSON nests nothing known; its load will say what is wrong
    return out;
}

fs::path TablesFolder() {
    return engine::Paths::StreamingAssetsDir() / "Table";
}

}  // namespace

fs::path StageWatch::PrefabFile(const std::string& resourcePath) {
    return fs::path(engine::Resources::root()) / (resourcePath + ".prefab.json");
}

StageWatch::Stamp StageWatch::StampOf(const fs::path& file) {
    std::error_code ec;
    Stamp s;
    s.time = fs::last_write_time(file, ec);
    if (ec) return {};
    s.size = fs::file_size(file, ec);
    s.exists = !ec;
    return s;
}

void StageWatch::Survey(const std::string& stagePath) {
    stagePath_ = stagePath;
    nests_.clear();
    stamps_.clear();
    std::vector<std::string> todo{stagePath};
    while (!todo.empty()) {
        const std::string path = todo.back();
        todo.pop_back();
        if (nests_.count(path) || path.find("..") != std::string::npos) continue;
        const fs::path file = PrefabFile(path);
        nests_[path] = NestedPrefabs(file);
        stamps_[file] = StampOf(file);
        for (const std::string& nested : nests_[path]) todo.push_back(nested);
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(TablesFolder(), ec))
        if (entry.path().extension() == ".csv") stamps_[entry.path()] = StampOf(entry.path());
}

bool StageWatch::ReadPrefabs(const std::set<std::string>& changed) {
    // A prefab is read again when it changed or nests one that is read again; children first,
    // since a prefab's load takes its nested prefabs from the cache.
    std::set<std::string> done;
    std::map<std::string, bool> affected;
    const std::function<bool(const std::string&)> isAffected = [&](const std::string& path) {
        if (auto it = affected.find(path); it != affected.end()) return it->second;
        affected[path] = false;  // a cycle is the loader's to report
        bool result = changed.count(path) > 0;
        for (const std::string& nested : nests_[path]) result = isAffected(nested) || result;
        return affected[path] = result;
    };
    const std::function<bool(const std::string&)> read = [&](const std::string& path) {
        if (done.count(path) || !isAffected(path)) return true;
        done.insert(path);
        for (const std::string& nested : nests_[path])
            if (!read(nested)) return false;
        auto asset = engine::PrefabLoader::LoadFile(PrefabFile(path).string(), path);
        if (!asset) return false;  // the loader's line names the file, object and field
        engine::Resources::Add(typeid(engine::GameObject), path, std::move(asset));
        return true;
    };
    return read(stagePath_);
}

void StageWatch::OnFrameEnd() {
    const double now = engine::Time::unscaledTime();
    if (now < nextLook_) return;
    nextLook_ = now + kPeriod;
    // A scene without the game (--scene) has no stage to watch; asking for the instance would
    // make one.
    if (!GameManager::IsInstance()) return;
    GameManager* game = GameManager::instance();
    if (!game || !game->loadCompleted() || game->currentStageData.prefabName.empty()) return;
    const std::string stagePath = GameManager::STAGE_PATH + game->currentStageData.prefabName;
    if (stagePath != stagePath_) {
        // Another stage (the next one, or the first): nothing to reload, only files to watch.
        Survey(stagePath);
        unread_.clear();
        return;
    }
    bool tablesChanged = false;
    std::set<std::string> changedPrefabs;
    std::vector<std::string> changedFiles;
    for (auto& [file, stamp] : stamps_) {
        const Stamp seen = StampOf(file);
        if (seen == stamp) continue;
        stamp = seen;
        changedFiles.push_back(file.filename().string());
        if (file.parent_path() == TablesFolder()) {
            tablesChanged = true;
            continue;
        }
        for (const auto& [path, nested] : nests_)
            if (PrefabFile(path) == file) changedPrefabs.insert(path);
    }
    if (changedFiles.empty()) return;
    std::string names;
    for (const std::string& f : changedFiles) names += (names.empty() ? "" : ", ") + f;
    Log::Info("watch: {} changed on disk", names);
    changedPrefabs.insert(unread_.begin(), unread_.end());
    Reload(tablesChanged, changedPrefabs);
}

void StageWatch::Reload(bool tablesChanged, const std::set<std::string>& changedPrefabs) {
    GameManager* game = GameManager::instance();
    if (!ReadPrefabs(changedPrefabs)) {
        unread_ = changedPrefabs;
        Log::Error("watch: stage {} stays as it was until its files load", game->CurrentStageNo());
        return;
    }
    unread_.clear();
    // Where the player is: the bar the character hangs on, or was thrown from.
    const Stage* old = game->CurrentStage();
    int bar = old ? old->CurrentHorizontalNumber() : 0;
    if (old && bar < 0) bar = old->saveHorizontalBarNumber;  // on a score board: its stage bar
    const UIManager* ui = UIManager::instance();
    const bool lobby = !old || !ui || ui->currentStep() == GameStep::Lobby ||
                       ui->currentStep() == GameStep::Loading;
    if (tablesChanged) {
        // The tables are read at once on this platform; the stage loads when they are in.
        DataManager::instance()->Load([] {});
    }
    game->LoadStage();
    ++reloads_;
    // The table may now name another prefab for this stage.
    Survey(GameManager::STAGE_PATH + game->currentStageData.prefabName);
    Stage* stage = game->CurrentStage();
    if (!stage) return;  // the loading screen says why
    if (!lobby) {
        bar = std::min(bar, int(stage->horizontalBars.size()) - 1);
        if (bar < 0) return;
        // As a retry from that bar: the camera at its aiming view, the swing, then the aim.
        stage->saveHorizontalBarNumber = bar;
        game->ContinueFromSavedBar();
    }
    Log::Info("watch: stage {} loaded anew{}", game->CurrentStageNo(),
              lobby ? " in the lobby" : fmt::format(", aiming from bar {}", bar));
}

}  // namespace ragswing
