#pragma once
// The game's stage table as the tools see it: the rows the game plays, read as the game reads
// them, with each stage's act. An act is the run of stages up to and including a bonus stage (the
// table closes every act with one); stages after the last bonus stage form an act of their own.

#include <string>
#include <vector>

namespace tool_stages {

struct StageRow {
    int no = 0;        ///< the table's "No", from 1
    std::string name;  ///< shown in the lobby (UTF-8, Korean in the shipped table)
    std::string prefabName;  ///< below "Prefabs/Stage/": "<Folder>/<Prefab>"
    bool bonus = false;
    int act = 1;  ///< from 1, by the rule above
};

/// Acts of `rows` (in table order) by the rule above.
void AssignActs(std::vector<StageRow>& rows);

/// The stage table of the assets folder (engine::Paths::StreamingAssetsDir), in row order with
/// acts assigned. Empty with `error` naming the file when it cannot be read or holds no stage.
std::vector<StageRow> ReadStageTable(std::string& error);

}  // namespace tool_stages
