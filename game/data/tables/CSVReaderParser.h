#pragma once
// The table reader's text work, free of engine objects: decoding a table file's bytes to UTF-8,
// splitting the text into rows and cells, cleaning each cell and reading it as an integer, a
// float or a string. CSVReader (the manager component) and the data checker tool both use it, so
// the game and the tool read a table the same way.
//
// Format of a table file:
// - Rows end at CR LF, LF CR, LF or CR, tried in that order (each counts as one break).
// - A comma splits cells only outside a quoted section: a comma followed, up to the end of the
//   row, by an even number of double quotes. Quotes are shallow: no doubled-quote escape, and a
//   quoted cell cannot span rows; a line break inside a cell is written as backslash + "n".
// - The first row is the header; its cells are the column names, used exactly as written.
// - A blank line, or a row whose first cell is empty, ends the table.
// - Numbers are read in the invariant "C" form whatever the user's locale: optional sign,
//   digits, a point as decimal mark, an optional exponent, no group separators.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How a cleaned cell reads: as a 32-bit integer, a 32-bit float or text.
enum class CsvValueKind : std::uint8_t { Int, Float, String };

/// One cell of a table: its cleaned text exactly as written beside its number reading, so that
/// text columns keep what was written ("01" stays "01") and number columns get the number.
struct CsvCell {
    CsvValueKind kind = CsvValueKind::String;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    /// The cell after clean-up (quotes stripped, "\n" turned into a line feed).
    std::string text;

    /// The reader's value as decimal text: the integer or the shortest text that reads back as
    /// the same float ("1.50" gives "1.5", "2.0" gives "2"); a string cell gives its text.
    std::string ToDecimalText() const;

    /// Reads `text` (already cleaned) as an integer, then a float, else keeps it as a string.
    static CsvCell FromText(std::string text);
};

/// One data row: the cells stored under their header names. A row holds only the columns present
/// both in the header and in the row; a repeated header name keeps the value of its last column.
struct CsvRow {
    struct Entry {
        std::string column;  ///< header name
        int columnNo = 0;    ///< 1-based column of the cell in the file
        CsvCell cell;
    };
    /// 1-based line of the row in the file (the header is line 1).
    int line = 0;
    /// Cells of the row as written, also those past the header that the row does not keep.
    int cellCount = 0;
    std::vector<Entry> entries;

    /// The cell under a header name, or null when the row lacks that column.
    const CsvCell* Find(std::string_view column) const;
    /// Stores a cell under a header name, replacing an earlier one of the same name.
    void Set(std::string column, int columnNo, CsvCell cell);
};

/// A parsed table: the header cells in file order and the data rows in file order.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;
    /// The line that ended the table while data still followed (a blank line, or a row whose
    /// first cell is empty); 0 when no data was left unread.
    int endLine = 0;
    /// Lines holding data after `endLine`: rows the format leaves unread.
    int ignoredRows = 0;

    /// 1-based column of the last header cell with this name, 0 when the header lacks it.
    int ColumnNo(std::string_view column) const;
};

/// Text encodings recognised by a byte-order mark at the start of a file.
enum class TextEncoding : std::uint8_t { None, Utf8, Utf7, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

namespace csv {

/// Splits text into rows at CR LF, LF CR, LF or CR. Every piece is kept, so text ending with a
/// line break ends with an empty row.
std::vector<std::string_view> SplitLines(std::string_view text);

/// Splits a row into cells at every comma outside a quoted section (a comma followed by an even
/// number of double quotes up to the end of the row). Empty cells, also trailing ones, are kept;
/// an empty row gives one empty cell. Linear in the row's length.
std::vector<std::string_view> SplitCells(std::string_view row);

/// Cell clean-up, in this order: strip leading then trailing double quotes; turn every backslash
/// + "n" into a line feed; strip leading and trailing double quotes again; drop every remaining
/// backslash.
std::string CleanCell(std::string_view cell);

/// A 32-bit signed decimal integer with optional sign and surrounding white space, or nullopt.
std::optional<std::int32_t> ParseInt(std::string_view text);
/// A finite 32-bit float in decimal form (optional sign, digits with an optional point, optional
/// exponent; surrounding white space allowed), or nullopt. "inf", "nan", hexadecimal floats and
/// values beyond the float range are not numbers here.
std::optional<float> ParseFloat(std::string_view text);

/// Parses a whole table text (already decoded). Fewer than two rows gives no data rows.
CsvTable ParseData(std::string_view content);
/// As ParseData but without any cell clean-up: each raw cell is converted as it stands.
CsvTable ParseDataRaw(std::string_view content);
/// As ParseData, each row as its cells in column order (at most as many as the header has).
std::vector<std::vector<CsvCell>> ParseDataOrdered(std::string_view content);

/// The encoding named by the byte-order mark at the start of `bytes` (None without a mark). A
/// buffer shorter than a mark never matches it. FF FE 00 00 is UTF-32 little-endian, checked
/// before the UTF-16 little-endian mark FF FE.
TextEncoding GetFileEncoding(std::string_view bytes);

/// The result of decoding a table file's bytes.
struct DecodedText {
    std::string text;            ///< UTF-8, byte-order mark removed
    std::string encoding;        ///< what the bytes were read as: "UTF-8", "UTF-16LE", "CP949"...
    bool replacedBytes = false;  ///< some bytes could not be decoded and became U+FFFD
};

/// Decodes a table file: a byte-order mark (UTF-8, UTF-7, UTF-16, UTF-32) selects its encoding
/// and is dropped; bytes without a mark that are valid UTF-8 are read as UTF-8; anything else is
/// read as Korean EUC-KR (through the CP949 superset that spreadsheet programs write). Bytes that
/// do not decode become U+FFFD; decoding never fails.
DecodedText DecodeBytes(std::string_view bytes);

/// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// Why a table file could not be read.
enum class ReadStatus : std::uint8_t { Ok, Missing, Unreadable };

/// Reads and decodes a table file from disk. `status` tells a missing file from one that exists
/// but cannot be read (a folder, no permission, an I/O error).
std::optional<DecodedText> ReadFileText(const std::filesystem::path& file, ReadStatus& status);

}  // namespace csv
