/*
 * Locates a table's file, has the csv functions decode and parse it, and hands the rows on.
 * ReadNew looks in the streaming assets and answers through a callback, while Read and Read2 look
 * in the resources and return their rows. Both routes load through ReadLogged, so a failed read is
 * logged there and reaches the caller as null or an empty list.
 */
#include "game/data/tables/CSVReader.h"

#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(CSVReader)

namespace {

// Reads and decodes a file, logging a missing one as information and an unreadable one as an
// error, both by the name the caller used.
std::optional<csv::DecodedText> ReadLogged(const std::filesystem::path& path,
                                           const std::string& name) {
    csv::ReadStatus status{};
    std::optional<csv::DecodedText> text = csv::ReadFileText(path, status);
    if (!text) {
        if (status == csv::ReadStatus::Missing) {
            engine::Log::Info("no file {}", name);
        } else {
            engine::Log::Error("cannot read table {} at {}", name, path.string());
        }
        return std::nullopt;
    }
    if (text->replacedBytes) {
        engine::Log::Warning("table {}: some bytes are not valid {} text and were replaced", name,
                             text->encoding);
    }
    return text;
}

// A packaged text resource: `<resources>/<file>.csv`, else `.txt`.
std::optional<csv::DecodedText> ReadResource(const std::string& file) {
    const std::filesystem::path base = engine::Paths::ResourcesDir() / file;
    std::filesystem::path csvPath = base;
    // Appending keeps dots in the name: "a.b" becomes "a.b.csv", where replace_extension would
    // give "a.csv".
    csvPath += ".csv";
    std::error_code ec;
    // With `ec` a failed check does not throw; it counts as no .csv and the .txt is tried.
    if (std::filesystem::exists(csvPath, ec)) return ReadLogged(csvPath, file);
    std::filesystem::path txtPath = base;
    txtPath += ".txt";
    return ReadLogged(txtPath, file);
}

}  // namespace

std::vector<CsvRow> CSVReader::ReadNew(const std::string& file, const ResultCallback& result) {
    std::filesystem::path path = engine::Paths::StreamingAssetsDir() / file;
    path += ".csv";
    const std::optional<csv::DecodedText> text = ReadLogged(path, file);
    if (!text) {
        if (result) result(nullptr);
        return {};
    }
    const CsvTable table = csv::ParseData(text->text);
    // `table` is a local, so the pointer is valid only during the call; a callback must copy what
    // it keeps.
    if (result) result(&table);
    return {};
}

void CSVReader::ReadNewFromData(const std::string& fileContent, const ResultCallback& result) {
    const CsvTable table = csv::ParseData(fileContent);
    // Never null here: empty text gives a table without header or rows.
    if (result) result(&table);
}

TextEncoding CSVReader::GetFileEncoding(std::string_view buffer) {
    return csv::GetFileEncoding(buffer);
}

std::vector<CsvRow> CSVReader::Read(const std::string& file) {
    const std::optional<csv::DecodedText> text = ReadResource(file);
    if (!text) return {};
    // Quotes stay in raw cells, so a cell written "5" with its quotes is a string here but the
    // integer 5 in Read2.
    return csv::ParseDataRaw(text->text).rows;
}

std::vector<std::vector<CsvCell>> CSVReader::Read2(const std::string& file) {
    const std::optional<csv::DecodedText> text = ReadResource(file);
    if (!text) return {};
    // Cells go by position, so columns sharing a header name all stay, where Read keeps only the
    // last.
    return csv::ParseDataOrdered(text->text);
}
