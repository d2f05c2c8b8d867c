/*
 * Starts a load by building one deferred loader per table; each hands the parsed result of
 * CSVReader to the matching DataTables method and then calls TableLoaded. The loaders share a
 * countdown, an error count and one problem sink, so the order in which reads complete does not
 * matter. The call that brings the countdown to zero logs the outcome and runs the completion
 * callback.
 */
#include "game/data/tables/DataManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "game/data/tables/CSVReader.h"

RAGSWING_REGISTER_COMPONENT(DataManager)

void DataManager::Load(std::function<void()> finish) {
    LoadFinish = std::move(finish);
    loadErrorCount_ = 0;
    // Duplicates keep the table's own text; everything else names file, row and column. A
    // warning (rows a blank line left unread) is no error: the table loads.
    auto sink = [this](const TableProblem& p) {
        if (p.kind == TableProblem::Kind::Warning) {
            engine::Log::Warning("{}:{}: {}", p.file, p.line, p.message);
            return;
        }
        ++loadErrorCount_;
        if (p.kind == TableProblem::Kind::Duplicate) {
            engine::Log::Error("{}", p.message);
        } else if (p.line == 0) {
            engine::Log::Error("{}: {}", p.file, p.message);
        } else {
            engine::Log::Error("{}:{}:{}: {}", p.file, p.line, p.column, p.message);
        }
    };
    using Loader = void (DataTables::*)(const CsvTable*, const TableProblemSink&);
    // Everything but this is captured by value, so a read that completes after Load has returned
    // still has its sink and member pointer.
    auto loader = [this, sink](std::string_view file, Loader load) {
        return [this, sink, file, load] {
            CSVReader* reader = CSVReader::instance();
            // The null table still goes through the load method, which empties the old records and
            // reports the table as unread, and the countdown still reaches zero.
            if (reader == nullptr) {  // the application is quitting
                (tables_.*load)(nullptr, sink);
                TableLoaded();
                return;
            }
            reader->ReadNew(std::string(file), [this, sink, load](const CsvTable* table) {
                (tables_.*load)(table, sink);
                TableLoaded();
            });
        };
    };
    loadList.clear();
    loadList.push_back(loader(table_files::Common, &DataTables::LoadCommon));
    loadList.push_back(loader(table_files::Stage, &DataTables::LoadStage));
    loadList.push_back(loader(table_files::Character, &DataTables::LoadCharacter));
    loadList.push_back(loader(table_files::HorizontalBar, &DataTables::LoadHorizontalBar));
    loadList.push_back(loader(table_files::TrailEffect, &DataTables::LoadTrailEffect));
    loadList.push_back(loader(table_files::BathRoom, &DataTables::LoadBathRoom));
    loadList.push_back(loader(table_files::StageClearReward, &DataTables::LoadStageClearReward));
    // Set before the first loader runs: a loader that completes at once already decrements it.
    loadCount = static_cast<int>(loadList.size());
    // Copied: a loader may finish the load, and the finish may start another Load.
    const std::vector<std::function<void()>> loaders = loadList;
    for (const auto& load : loaders) load();
}

void DataManager::TableLoaded() {
    if (--loadCount != 0) return;
    if (loadErrorCount_ > 0) {
        engine::Log::Error("the data tables loaded with {} error(s)", loadErrorCount_);
    } else {
        engine::Log::Info("the data tables loaded: {} stages, {} characters", MaxStageCount(),
                          CharacterCount());
    }
    if (LoadFinish) {
        // Moved out and cleared before the call, so a finish that starts another Load can store
        // its own callback without having it wiped afterwards.
        const std::function<void()> finish = std::move(LoadFinish);
        LoadFinish = nullptr;
        finish();
    }
}

int DataManager::GetCharacterRewardIndex() const {
    // Without an installed collection the empty ownership tests count as not owned, so this gives
    // the number of the first character row.
    return tables_.GetCharacterRewardIndex(playerCollection_);
}

std::vector<Reward> DataManager::GetRandomRewardList() const {
    return tables_.GetRandomRewardList(playerCollection_);
}
