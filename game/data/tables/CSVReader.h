#pragma once
// CSVReader: the manager that reads the game's CSV tables from the streaming-assets folder and
// hands their rows to a callback. The text rules (decoding, splitting, clean-up, numbers) live in
// CSVReaderParser.h so that tools read tables exactly as the game does.
//
//   CSVReader::instance()->ReadNew("Table/Table_Stage", [](const CsvTable* table) {
//       if (!table) return;  // missing or unreadable, already logged by name
//       for (const CsvRow& row : table->rows) ...
//   });

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/base/SceneSingleton.h"
#include "game/data/tables/CSVReaderParser.h"

class CSVReader final : public SceneSingleton<CSVReader> {
    RAGSWING_COMPONENT(CSVReader, SceneSingleton<CSVReader>)

public:
    /// Receives the parsed table (header and rows in file order), or null when the file could
    /// not be read.
    using ResultCallback = std::function<void(const CsvTable* table)>;

    /// Reads `<streaming assets>/<file>.csv` (`file` like "Table/Table_Stage"), decodes and parses
    /// it and calls `result` once before returning: with the table, or with null when the file
    /// is missing (logged "no file <file>" as information) or unreadable (logged as an error).
    /// Returns an empty list: the rows only ever reach the callback.
    std::vector<CsvRow> ReadNew(const std::string& file, const ResultCallback& result);

    /// Parses text that is already decoded and calls `result` with it at once.
    void ReadNewFromData(const std::string& fileContent, const ResultCallback& result);

    /// The encoding named by a byte-order mark at the start of `buffer`, None without one.
    static TextEncoding GetFileEncoding(std::string_view buffer);

    /// Rows of a table packaged with the resources (`<resources>/<file>.csv`, else `.txt`), split
    /// and converted like ReadNew but without any cell clean-up. Empty when there is no file.
    static std::vector<CsvRow> Read(const std::string& file);
    /// As Read with the clean-up of ReadNew, each row as its cells in column order.
    static std::vector<std::vector<CsvCell>> Read2(const std::string& file);
};
