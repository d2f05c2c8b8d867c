#pragma once
// The run functions behind Targets(), one per target, grouped by the reader they drive.

#include <string_view>

namespace fuzz {

// TableTargets.cpp: the CSV reader, and each of the seven tables through the game's loader and
// the data checker.
void RunCsvReader(std::string_view input);
void RunTableCommon(std::string_view input);
void RunTableStage(std::string_view input);
void RunTableCharacter(std::string_view input);
void RunTableHorizontalBar(std::string_view input);
void RunTableTrailEffect(std::string_view input);
void RunTableBathRoom(std::string_view input);
void RunTableStageClearReward(std::string_view input);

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
