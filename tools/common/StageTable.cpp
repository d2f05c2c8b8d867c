/*
 * Loads the stage table through the game's own CSV and table code, copies the fields the tools
 * need into rows and numbers the acts over the result.
 */
#include "tools/common/StageTable.h"

#include "engine/base/Paths.h"
#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/DataManagerTables.h"

namespace tool_stages {

void AssignActs(std::vector<StageRow>& rows) {
    int act = 1;
    for (StageRow& row : rows) {
        row.act = act;
        // Raised after the row is set, so a bonus stage still belongs to the act it closes: with
        // bonuses at rows 3 and 6 of 7, the acts are 1 1 1 2 2 2 3.
        if (row.bonus) ++act;
    }
}

std::vector<StageRow> ReadStageTable(std::string& error) {
    const auto file = engine::Paths::StreamingAssetsDir() / "Table" / "Table_Stage.csv";
    csv::ReadStatus status{};
    const auto text = csv::ReadFileText(file, status);
    if (!text) {
        error = "cannot read the stage table " + file.string();
        return {};
    }
    const CsvTable table = csv::ParseData(text->text);
    DataTables tables;
    // The game logs a bad cell and loads the rest; a tool does the same, quietly.
    tables.LoadStage(&table, {});
    std::vector<StageRow> rows;
    for (const auto& [no, data] : tables.stageDictionary)
        rows.push_back({no, data.name, data.prefabName, data.bonus, 1});
    if (rows.empty()) error = "the stage table " + file.string() + " has no stages";
    AssignActs(rows);
    return rows;
}

}  // namespace tool_stages
