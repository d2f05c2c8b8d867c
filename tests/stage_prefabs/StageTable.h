#pragma once
// The shipped stage table as the game reads it, for the tests that go through every stage.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/DataManagerTables.h"

namespace stage_table {

struct StageCase {
    int no;            ///< stage number, from 1
    std::string path;  ///< below "Prefabs/Stage/"
};

inline void PrintTo(const StageCase& c, std::ostream* os) {
    *os << "stage " << c.no << " (Prefabs/Stage/" << c.path << ")";
}

/// Every stage of the stage table, in stage order.
inline std::vector<StageCase> StageCases() {
    const std::filesystem::path file =
        std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets/StreamingAssets/Table/Table_Stage.csv";
    csv::ReadStatus status{};
    const auto text = csv::ReadFileText(file, status);
    if (!text) return {};
    const CsvTable table = csv::ParseData(text->text);
    DataTables tables;
    tables.LoadStage(&table, {});
    std::vector<StageCase> cases;
    for (const auto& [no, data] : tables.stageDictionary) cases.push_back({no, data.prefabName});
    return cases;
}

}  // namespace stage_table
