#pragma once
// The data checker behind `ragswing-data check`: reads the seven tables exactly as the game
// does (same decoding, splitting and record building), then checks what the game takes on
// trust: value ranges, numbering without gaps, and that every resource a row names exists.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/tables/DataManagerTables.h"

struct DataCheckOptions {
    /// Folder holding Table_Stage.csv and the other tables.
    std::filesystem::path tablesDir;
    /// Folder whose Resources/ holds the prefabs and sprites the rows name.
    std::filesystem::path assetsDir;
    /// Whether to look for the named prefabs and sprites.
    bool checkResources = true;
};

struct DataCheckResult {
    /// Every problem, table by table in loading order, rows in file order.
    std::vector<TableProblem> problems;
    int tablesRead = 0;
    int rowsRead = 0;
};

/// Reads and checks all seven tables. Problem `file`s are paths below `tablesDir`.
DataCheckResult CheckTables(const DataCheckOptions& options);

/// Checks one table (a table_files name such as "Table/Table_Stage") from the bytes of its file,
/// exactly as CheckTables checks the file; problems name it "Table_Stage.csv". An unknown name
/// gives no problems and no table read.
DataCheckResult CheckTableBytes(std::string_view table, std::string_view bytes,
                                const DataCheckOptions& options);

/// One problem as `file:row:column: message` (row and column 0 for a whole table or row).
std::string FormatProblem(const TableProblem& problem);

/// The one-line summary printed after the problems.
std::string FormatSummary(const DataCheckResult& result);
