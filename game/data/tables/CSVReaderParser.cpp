#include "game/data/tables/CSVReaderParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/text/Encoding.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// White space that may surround a number: tab, line feed, vertical tab, form feed, carriage
// return and space.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimNumberSpace(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;  // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < lo || b1 > hi) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return length;
}

// UTF-8 text with every ill-formed byte replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes, bool& replaced) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0) {
            out += kReplacement;
            replaced = true;
            n = 1;
        } else {
            out.append(bytes.substr(0, n));
        }
        bytes.remove_prefix(n);
    }
    return out;
}

void StripLeadingUtf8Bom(std::string& text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

// The shortest text that reads back as `value`. From 1e7 on a float no longer holds every digit
// of its integer part, so large values are written with an exponent ("2.1474836e+09") instead
// of padded zeros that would read as a different integer.
std::string FloatText(float value) {
    if (std::fabs(value) < 1e7f) return fmt::format("{}", value);
    for (int precision = 0; precision < 9; ++precision) {
        std::string text = fmt::format("{:.{}e}", value, precision);
        float back = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) return text;
    }
    return fmt::format("{:.9e}", value);
}

enum class CleanUp { Full, None };

// Whether a line left unread would have held data: anything but separators, quotes and spaces.
bool HoldsData(std::string_view line) {
    return line.find_first_not_of(", \t\"") != std::string_view::npos;
}

// Where a table stopped before the end of its text, and what that left unread.
struct TableEnd {
    int endLine = 0;
    int ignoredRows = 0;
};

// Shared by the three parse forms: splits, cleans (or not) and converts every cell, handing
// each data row's line, its number of cells as written and its kept cells in column order to
// `onRow`. Stops at the first empty-first-cell row. `header` is filled before the first row is
// handed over.
template <class OnRow>
TableEnd ParseRows(std::string_view content, CleanUp cleanUp, std::vector<std::string>& header,
                   OnRow&& onRow) {
    const std::vector<std::string_view> lines = csv::SplitLines(content);
    header.clear();
    TableEnd end;
    if (lines.size() < 2) return end;
    for (std::string_view cell : csv::SplitCells(lines[0])) header.emplace_back(cell);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = csv::SplitCells(lines[i]);
        if (cells.empty() || cells[0].empty()) {
            // A blank line ends the table; what follows is counted so that it can be reported.
            for (std::size_t k = i + 1; k < lines.size(); ++k)
                end.ignoredRows += HoldsData(lines[k]);
            if (end.ignoredRows > 0) end.endLine = static_cast<int>(i) + 1;
            break;
        }
        std::vector<CsvCell> converted;
        const std::size_t count = std::min(cells.size(), header.size());
        converted.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            converted.push_back(CsvCell::FromText(
                cleanUp == CleanUp::Full ? csv::CleanCell(cells[j]) : std::string(cells[j])));
        }
        onRow(static_cast<int>(i) + 1, static_cast<int>(cells.size()), std::move(converted));
    }
    return end;
}

CsvTable ParseTable(std::string_view content, CleanUp cleanUp) {
    CsvTable table;
    // For each header cell, the index of its name among the distinct names, so a row is built
    // in one pass however many columns it has (a repeated name keeps its last column).
    std::vector<std::size_t> nameOf;
    std::size_t names = 0;
    const TableEnd end = ParseRows(
        content, cleanUp, table.header, [&](int line, int cellCount, std::vector<CsvCell> cells) {
            if (nameOf.empty()) {
                std::unordered_map<std::string_view, std::size_t> index;
                for (const std::string& name : table.header) {
                    nameOf.push_back(index.emplace(name, index.size()).first->second);
                }
                names = index.size();
            }
            CsvRow row;
            row.line = line;
            row.cellCount = cellCount;
            std::vector<std::size_t> entryOf(names, SIZE_MAX);
            for (std::size_t j = 0; j < cells.size(); ++j) {
                std::size_t& entry = entryOf[nameOf[j]];
                if (entry == SIZE_MAX) {
                    entry = row.entries.size();
                    row.entries.push_back({table.header[j], 0, {}});
                }
                row.entries[entry].columnNo = static_cast<int>(j) + 1;
                row.entries[entry].cell = std::move(cells[j]);
            }
            table.rows.push_back(std::move(row));
        });
    table.endLine = end.endLine;
    table.ignoredRows = end.ignoredRows;
    return table;
}

}  // namespace

// ---- CsvCell, CsvRow, CsvTable ----------------------------------------------------------------

std::string CsvCell::ToDecimalText() const {
    switch (kind) {
        case CsvValueKind::Int:
            return fmt::format("{}", intValue);
        case CsvValueKind::Float:
            return FloatText(floatValue);
        case CsvValueKind::String:
            break;
    }
    return text;
}

CsvCell CsvCell::FromText(std::string text) {
    CsvCell cell;
    if (auto i = csv::ParseInt(text)) {
        cell.kind = CsvValueKind::Int;
        cell.intValue = *i;
        cell.floatValue = static_cast<float>(*i);
    } else if (auto f = csv::ParseFloat(text)) {
        cell.kind = CsvValueKind::Float;
        cell.floatValue = *f;
    }
    cell.text = std::move(text);
    return cell;
}

const CsvCell* CsvRow::Find(std::string_view column) const {
    for (const Entry& entry : entries) {
        if (entry.column == column) return &entry.cell;
    }
    return nullptr;
}

void CsvRow::Set(std::string column, int columnNo, CsvCell cell) {
    for (Entry& entry : entries) {
        if (entry.column == column) {
            entry.columnNo = columnNo;
            entry.cell = std::move(cell);
            return;
        }
    }
    entries.push_back(Entry{std::move(column), columnNo, std::move(cell)});
}

int CsvTable::ColumnNo(std::string_view column) const {
    for (std::size_t j = header.size(); j-- > 0;) {
        if (header[j] == column) return static_cast<int>(j) + 1;
    }
    return 0;
}

namespace csv {

// ---- Splitting --------------------------------------------------------------------------------

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // CR LF and LF CR are one break each; a lone CR or LF is one break.
        const bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') ||
                                                  (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> SplitCells(std::string_view row) {
    std::size_t quotesLeft = 0;  // quotes from the current position to the end of the row
    for (char c : row) quotesLeft += c == '"';
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '"') {
            --quotesLeft;
        } else if (row[i] == ',' && quotesLeft % 2 == 0) {
            cells.push_back(row.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.push_back(row.substr(start));
    return cells;
}

std::string CleanCell(std::string_view cell) {
    const std::string_view stripped = TrimQuotes(cell);
    std::string unescaped;
    unescaped.reserve(stripped.size());
    for (std::size_t i = 0; i < stripped.size(); ++i) {
        if (stripped[i] == '\\' && i + 1 < stripped.size() && stripped[i + 1] == 'n') {
            unescaped += '\n';
            ++i;
        } else {
            unescaped += stripped[i];
        }
    }
    const std::string_view again = TrimQuotes(unescaped);
    std::string out;
    out.reserve(again.size());
    for (char c : again) {
        if (c != '\\') out += c;
    }
    return out;
}

// ---- Numbers ----------------------------------------------------------------------------------

std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = TrimNumberSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = TrimNumberSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Check the decimal form by hand: from_chars alone would also take "inf", "nan" and more.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// ---- Parsing ----------------------------------------------------------------------------------

CsvTable ParseData(std::string_view content) {
    return ParseTable(content, CleanUp::Full);
}

CsvTable ParseDataRaw(std::string_view content) {
    return ParseTable(content, CleanUp::None);
}

std::vector<std::vector<CsvCell>> ParseDataOrdered(std::string_view content) {
    std::vector<std::vector<CsvCell>> rows;
    std::vector<std::string> header;
    ParseRows(content, CleanUp::Full, header,
              [&](int, int, std::vector<CsvCell> cells) { rows.push_back(std::move(cells)); });
    return rows;
}

// ---- Decoding ---------------------------------------------------------------------------------

TextEncoding GetFileEncoding(std::string_view bytes) {
    auto startsWith = [&](std::string_view mark) {
        return bytes.size() >= mark.size() && bytes.compare(0, mark.size(), mark) == 0;
    };
    using namespace std::string_view_literals;
    if (startsWith("\xEF\xBB\xBF"sv)) return TextEncoding::Utf8;
    if (startsWith("\x2B\x2F\x76"sv)) return TextEncoding::Utf7;
    if (startsWith("\xFF\xFE\x00\x00"sv)) return TextEncoding::Utf32LE;
    if (startsWith("\xFF\xFE"sv)) return TextEncoding::Utf16LE;
    if (startsWith("\xFE\xFF"sv)) return TextEncoding::Utf16BE;
    if (startsWith("\x00\x00\xFE\xFF"sv)) return TextEncoding::Utf32BE;
    return TextEncoding::None;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

DecodedText DecodeBytes(std::string_view bytes) {
    DecodedText out;
    struct Marked {
        const char* charset;
        std::size_t markLength;  // bytes dropped before decoding
        std::size_t unit;        // code unit size, the step after an undecodable unit
    };
    Marked marked{};
    switch (GetFileEncoding(bytes)) {
        case TextEncoding::Utf8:
            out.encoding = "UTF-8";
            out.text = SanitizeUtf8(bytes.substr(3), out.replacedBytes);
            return out;
        case TextEncoding::None:
            if (IsValidUtf8(bytes)) {
                out.encoding = "UTF-8";
                out.text = std::string(bytes);
                return out;
            }
            marked = {"CP949", 0, 1};
            break;
        // UTF-7's mark is longer than its first three bytes; the converter reads it as U+FEFF.
        case TextEncoding::Utf7:
            marked = {"UTF-7", 0, 1};
            break;
        case TextEncoding::Utf16LE:
            marked = {"UTF-16LE", 2, 2};
            break;
        case TextEncoding::Utf16BE:
            marked = {"UTF-16BE", 2, 2};
            break;
        case TextEncoding::Utf32LE:
            marked = {"UTF-32LE", 4, 4};
            break;
        case TextEncoding::Utf32BE:
            marked = {"UTF-32BE", 4, 4};
            break;
    }
    out.encoding = marked.charset;
    const std::string_view body = bytes.substr(marked.markLength);
    std::optional<engine::Encoding::Utf8Text> text =
        engine::Encoding::ToUtf8(body, marked.charset, marked.unit);
    if (!text && out.encoding == "CP949") {
        out.encoding = "EUC-KR";
        text = engine::Encoding::ToUtf8(body, "EUC-KR", 1);
    }
    if (!text) {
        // This system lacks the encoding: keep what is readable rather than nothing.
        out.encoding = "UTF-8";
        out.text = SanitizeUtf8(body, out.replacedBytes);
        return out;
    }
    StripLeadingUtf8Bom(text->text);
    out.text = std::move(text->text);
    out.replacedBytes = text->replacedBytes;
    return out;
}

std::optional<DecodedText> ReadFileText(const std::filesystem::path& file, ReadStatus& status) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        status = ReadStatus::Missing;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ec)) {
        status = ReadStatus::Unreadable;
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        status = ReadStatus::Unreadable;
        return std::nullopt;
    }
    status = ReadStatus::Ok;
    return DecodeBytes(bytes);
}

}  // namespace csv
