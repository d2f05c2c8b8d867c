#pragma once
// The run functions behind Targets(), one per target, grouped by the reader they drive.

#include <string_view>

#include "game/data/tables/DataManagerTables.h"

namespace fuzz {

// TableTargets.cpp: the CSV reader, and each of the seven tables through the game's loader and
// the data checker.
void RunCsvReader(std::string_view input);
using Loader = void (DataTables::*)(const CsvTable*, const TableProblemSink&);
void RunTable(std::string_view table, Loader load, std::string_view input);
/// RunTable as a target: one table file name and its loader.
template <const std::string_view* Table, Loader Load>
void RunTableOf(std::string_view input) {
    RunTable(*Table, Load, input);
}

// SaveTarget.cpp: the stored record through the game's load and repair.
void RunSave(std::string_view input);

// SceneTargets.cpp: prefab and scene files.
void RunPrefab(std::string_view input);
void RunScene(std::string_view input);

// InputTarget.cpp: touch scripts, parsed and played.
void RunTouchScript(std::string_view input);

// SettingsTarget.cpp: the settings file.
void RunSettings(std::string_view input);

}  // namespace fuzz
