// The table reader's text rules: line and cell splitting, cell clean-up, number reading in the
// invariant form, decoding by byte-order mark, UTF-8 and Korean EUC-KR files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/tables/CSVReaderParser.h"

namespace {

using namespace std::string_literals;

// The path starts from the source directory macro, so the fixtures are found whatever folder the
// tests are run from.
const std::filesystem::path kFixtures =
    std::filesystem::path(RAGSWING_SOURCE_DIR) / "tests/data_tables/fixtures";

// A string_view owns no characters, so the text that was split must still be alive when this is
// called. Copying into std::string lets the result be compared directly with the expected vectors.
std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

// Breaks are taken from left to right, and CR LF or LF CR counts as a single break. Text with n
// breaks gives n + 1 lines, so even empty text yields one empty line.
TEST(CsvSplit, LineBreaks) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},          // LF CR is one break
        {"a\r\n\r\nb", {"a", "", "b"}},  // two CR LF: a blank line
        {"a\n\r\nb", {"a", "", "b"}},    // LF CR, then a lone LF
        {"a\r\r\nb", {"a", "", "b"}},    // a lone CR, then CR LF
        {"a\n\n\nb", {"a", "", "", "b"}},
        {"a\n", {"a", ""}},  // a final break leaves an empty row
        {"", {""}},
    };
    for (const Case& c : cases) {
        // PrintToString escapes control characters, so a failure message shows which CR and LF
        // bytes the case held.
        EXPECT_EQ(Strings(csv::SplitLines(c.text)), c.lines) << testing::PrintToString(c.text);
    }
}

// A comma separates cells when an even number of quotes follows it in the row. In "a,b with only
// the opening quote, none follow the comma, so it splits; in a,b" one follows, so it does not. The
// quotes stay in the cells, because removing them is the job of CleanCell.
TEST(CsvSplit, CommasOutsideQuotesOnly) {
    struct Case {
        std::string row;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {R"(a,"b,c",d)", {"a", R"("b,c")", "d"}},
        {"a,,c,", {"a", "", "c", ""}},
        {"", {""}},
        {R"("x","y,z","w")", {R"("x")", R"("y,z")", R"("w")"}},
        // The rule counts quotes to the end of the row: an unbalanced quote decides by parity.
        {R"("a,b)", {R"("a)", "b"}},
        {R"(a,b")", {R"(a,b")"}},
        {R"(a,"",b)", {"a", R"("")", "b"}},
        {R"("a""b",c)", {R"("a""b")", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Strings(csv::SplitCells(c.row)), c.cells) << c.row;
    }
}

TEST(CsvSplit, LongRowOfQuotedCells) {
    // A row far longer than a backtracking regular expression could take on its stack, under a
    // header just as wide.
    constexpr int kCells = 20000;
    std::string header, row;
    for (int i = 0; i < kCells; ++i) {
        header += (i ? ",c" : "c") + std::to_string(i);
        // The s suffix makes one operand a std::string, since two plain character pointers cannot
        // be added. Each cell holds a comma inside its quotes, so a splitter that ignored quotes
        // would find 40000 cells instead of 20000.
        row += (i ? "," : "") + "\"v"s + std::to_string(i) + ",x\"";
    }
    const CsvTable table = csv::ParseData(header + "\r\n" + row + "\r\n");
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].entries.size(), static_cast<size_t>(kCells));
    EXPECT_EQ(table.rows[0].Find("c0")->text, "v0,x");
    EXPECT_EQ(table.rows[0].entries.back().cell.text, "v19999,x");
    // columnNo counts from 1, so the last of 20000 cells has number 20000, not 19999.
    EXPECT_EQ(table.rows[0].entries.back().columnNo, kCells);
}

// The order of steps decides these results: quotes are stripped from both ends, then backslash + n
// becomes a line feed, then the remaining backslashes go. In \"x\" the first character is a
// backslash, so only the final quote is stripped, and dropping the backslashes leaves "x. Were
// backslashes dropped first, A\nB would turn into AnB.
TEST(CsvCleanUp, QuotesEscapesAndBackslashes) {
    struct Case {
        std::string raw;
        std::string clean;
    };
    const Case cases[] = {
        {R"("12")", "12"},
        {R"(A\nB)", "A\nB"},
        {R"(""a"")", "a"},
        {R"("a\n")", "a\n"},
        {R"(a\b)", "ab"},       // a lone backslash is dropped
        {R"(\"x\")", "\"x"},    // quotes behind backslashes survive the first strip
        {R"(a""b)", "a\"\"b"},  // inner quotes are not unescaped
        {R"(\\n)", "\n"},       // backslash + "n" is replaced before backslashes go
        {"  spaced  ", "  spaced  "},
    };
    for (const Case& c : cases) EXPECT_EQ(csv::CleanCell(c.raw), c.clean) << c.raw;
}

// Text becomes an Int if it fits, otherwise a Float if it reads as a finite number in range,
// otherwise a String. Spaces around a number are accepted. 2147483648 is one past the largest
// 32-bit int and so falls to Float, while 1e40 exceeds the largest float, about 3.4e38, and stays
// text.
TEST(CsvConvert, InvariantNumbersAndText) {
    struct Case {
        std::string text;
        CsvValueKind kind;
        std::string decimal;  // ToDecimalText
    };
    const Case cases[] = {
        {"12", CsvValueKind::Int, "12"},
        {" 12 ", CsvValueKind::Int, "12"},
        {"+7", CsvValueKind::Int, "7"},
        {"-3", CsvValueKind::Int, "-3"},
        {"007", CsvValueKind::Int, "7"},
        {"2147483647", CsvValueKind::Int, "2147483647"},
        {"-2147483648", CsvValueKind::Int, "-2147483648"},
        {"2147483648", CsvValueKind::Float, "2.1474836e+09"},  // past int: a float
        {"1.5", CsvValueKind::Float, "1.5"},
        {"1.50", CsvValueKind::Float, "1.5"},
        {"2.0", CsvValueKind::Float, "2"},
        {"-0.25", CsvValueKind::Float, "-0.25"},
        {".5", CsvValueKind::Float, "0.5"},
        {"5.", CsvValueKind::Float, "5"},
        {"1e3", CsvValueKind::Float, "1000"},
        {"1e7", CsvValueKind::Float, "1e+07"},
        {"2.5E-1", CsvValueKind::Float, "0.25"},
        // Never the user's locale: no decimal comma, no group separators.
        {"1,5", CsvValueKind::String, "1,5"},
        {"1,000", CsvValueKind::String, "1,000"},
        {"inf", CsvValueKind::String, "inf"},
        {"NaN", CsvValueKind::String, "NaN"},
        {"Infinity", CsvValueKind::String, "Infinity"},
        {"0x10", CsvValueKind::String, "0x10"},
        {"1e40", CsvValueKind::String, "1e40"},  // beyond a float
        {"1e", CsvValueKind::String, "1e"},
        {"- 1", CsvValueKind::String, "- 1"},
        {"12abc", CsvValueKind::String, "12abc"},
        {"", CsvValueKind::String, ""},
        {"첫 번째", CsvValueKind::String, "첫 번째"},
    };
    for (const Case& c : cases) {
        const CsvCell cell = CsvCell::FromText(c.text);
        EXPECT_EQ(cell.kind, c.kind) << c.text;
        // The decimal text is made from the value, not from the spelling: 007 gives 7 and 1.50
        // gives 1.5. The kind cannot be told from it, as 2.0 gives 2 yet remains a Float.
        EXPECT_EQ(cell.ToDecimalText(), c.decimal) << c.text;
        EXPECT_EQ(cell.text, c.text) << "the text as written is kept beside the number";
    }
}

// The first line is the header and is not counted as a row. A row whose first cell is empty ends
// the table, and a blank line falls under the same rule because it splits into one empty cell.
TEST(CsvParse, RowsAndEnds) {
    struct Case {
        const char* name;
        std::string content;
        size_t rows;
    };
    const Case cases[] = {
        {"header only", "a,b,c", 0},
        {"header and a final break", "a,b,c\n", 0},
        {"empty file", "", 0},
        {"one row", "a,b,c\n1,2,3", 1},
        {"final break", "a,b,c\r\n1,2,3\r\n", 1},
        {"blank line ends the table", "a,b,c\n1,2,3\n\n4,5,6", 1},
        {"empty first cell ends the table", "a,b,c\n1,2,3\n,5,6\n7,8,9", 1},
        {"every break form", "a\r\n1\n2\r3\n\r4", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv::ParseData(c.content).rows.size(), c.rows) << c.name;
    }
}

TEST(CsvParse, AnEarlyEndCountsTheRowsItLeavesUnread) {
    struct Case {
        const char* name;
        std::string content;
        int endLine, ignoredRows;
    };
    const Case cases[] = {
        {"blank line, two rows after", "a,b\n1,2\n\n3,4\r\n5,6\n", 3, 2},
        {"empty first cell", "a,b\n1,2\n,x\n3,4\n", 3, 1},
        {"separators alone hold no data", "a,b\n1,2\n\n,,\n \"\" ,\n\n", 0, 0},
        {"final line breaks", "a,b\r\n1,2\r\n\r\n\r\n", 0, 0},
        {"ran to the end", "a,b\n1,2", 0, 0},
    };
    for (const Case& c : cases) {
        const CsvTable table = csv::ParseData(c.content);
        EXPECT_EQ(table.endLine, c.endLine) << c.name;
        EXPECT_EQ(table.ignoredRows, c.ignoredRows) << c.name;
    }
}

TEST(CsvParse, CellsUnderTheirHeader) {
    const CsvTable table = csv::ParseData(
        "No,Name,Note,Name\n"
        "1,\"b,c\",x,last\n"    // a repeated header name keeps its last column
        "2,,\n"                 // empty cells are strings
        "3,short\n"             // a short row lacks the missing columns
        "4,a,b,c,extra,more\n"  // extra cells are ignored
        "\"12\",A\\nB,1.5,z\n");
    // The checks below index rows up to 4, so a wrong row count has to stop the test here.
    ASSERT_EQ(table.rows.size(), 5u);
    EXPECT_EQ(table.header, (std::vector<std::string>{"No", "Name", "Note", "Name"}));

    const CsvRow& first = table.rows[0];
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.Find("Name")->text, "last");
    // The repeated name overwrites the entry made for its first column: Name keeps its place at
    // index 1 but now carries the text and number of column 4.
    EXPECT_EQ(first.entries[1].columnNo, 4);

    const CsvRow& blank = table.rows[1];
    // An empty cell is present with empty text, whereas a column the row never reached gives a
    // null pointer, as the next row shows. Code that looks up cells has to tell the two apart.
    ASSERT_NE(blank.Find("Note"), nullptr);
    EXPECT_EQ(blank.Find("Note")->kind, CsvValueKind::String);
    EXPECT_EQ(blank.Find("Note")->text, "");

    EXPECT_EQ(table.rows[2].Find("Note"), nullptr);
    // Four header columns with one repeated name leave three distinct entries, although six cells
    // were written.
    EXPECT_EQ(table.rows[3].entries.size(), 3u);
    EXPECT_EQ(table.rows[3].cellCount, 6);  // the cells as written, also those dropped

    const CsvRow& quoted = table.rows[4];
    // Clean-up runs before conversion, so the quoted "12" still becomes an Int.
    EXPECT_EQ(quoted.Find("No")->kind, CsvValueKind::Int);
    EXPECT_EQ(quoted.Find("No")->intValue, 12);
    EXPECT_EQ(quoted.Find("Name")->text, "z");
    EXPECT_EQ(quoted.Find("Note")->floatValue, 1.5f);

    const CsvTable three = csv::ParseData("a,b,c\nx,\"b,c\",z");
    EXPECT_EQ(three.rows[0].Find("b")->text, "b,c");
}

// Header cells are not cleaned, so a lookup must spell the name exactly as in the file, with its
// quotes or leading space.
TEST(CsvParse, HeaderKeptAsWrittenAndRawForm) {
    const std::string content = "\"a\", b\n\"1\",\\n2";
    const CsvTable clean = csv::ParseData(content);
    ASSERT_NE(clean.rows[0].Find("\"a\""), nullptr);
    EXPECT_EQ(clean.rows[0].Find("\"a\"")->intValue, 1);
    EXPECT_EQ(clean.rows[0].Find(" b")->text, "\n2");

    // The raw form converts cells as they stand: the quoted digits stay text.
    const CsvTable raw = csv::ParseDataRaw(content);
    EXPECT_EQ(raw.rows[0].Find("\"a\"")->kind, CsvValueKind::String);
    EXPECT_EQ(raw.rows[0].Find(" b")->text, "\\n2");

    // The ordered form gives cells in column order, at most as many as the header has.
    const auto ordered = csv::ParseDataOrdered("a,b\n1,x,extra\n2");
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].size(), 2u);
    EXPECT_EQ(ordered[0][1].text, "x");
    EXPECT_EQ(ordered[1].size(), 1u);
}

// The UTF-32LE mark begins with the two bytes of the UTF-16LE mark, so the longer one has to be
// tried first. Literals are split after some escapes because a hex escape would swallow a
// following hex digit such as a, and the s suffix keeps the zero bytes that would otherwise end
// the string.
TEST(CsvDecode, ByteOrderMarks) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "a",
         TextEncoding::Utf8},
        {"\x2B\x2F\x76"
         "8",
         TextEncoding::Utf7},
        {"\xFF\xFE"
         "a\0"s,
         TextEncoding::Utf16LE},
        {"\xFE\xFF"
         "\0a"s,
         TextEncoding::Utf16BE},
        {"\xFF\xFE\0\0"s, TextEncoding::Utf32LE},
        {"\0\0\xFE\xFF"s, TextEncoding::Utf32BE},
        // Shorter than the mark its first bytes begin: no mark.
        {"\xEF", TextEncoding::None},
        {"\xEF\xBB", TextEncoding::None},
        {"\x2B\x2F", TextEncoding::None},
        {"\0\0\xFE"s, TextEncoding::None},
        {"", TextEncoding::None},
        {"No,Name", TextEncoding::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv::GetFileEncoding(c.bytes), c.encoding) << testing::PrintToString(c.bytes);
    }
}

// A mark settles the encoding, and bytes that are broken under it become U+FFFD, written EF BF BD
// in UTF-8. Without a mark, valid UTF-8 is taken as such. C7 D1 is not valid UTF-8, since C7 needs
// a second byte from 80 to BF, so that text is read as Korean.
TEST(CsvDecode, TextInEveryEncoding) {
    const std::string hangul = "한글";  // U+D55C U+AE00
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + hangul, hangul},
        {"UTF-8 without mark", hangul, hangul},
        {"EUC-KR", "\xC7\xD1\xB1\xDB", hangul},
        {"UTF-16LE", "\xFF\xFE\x5C\xD5\x00\xAE"s, hangul},
        {"UTF-16BE", "\xFE\xFF\xD5\x5C\xAE\x00"s, hangul},
        {"UTF-32LE", "\xFF\xFE\0\0\x5C\xD5\0\0\x00\xAE\0\0"s, hangul},
        {"UTF-32BE", "\0\0\xFE\xFF\0\0\xD5\x5C\0\0\xAE\x00"s, hangul},
        {"UTF-7", "+/v8-A", "A"},
        {"ASCII", "No,Name", "No,Name"},
        {"empty", "", ""},
        // Too short for its mark and not UTF-8: one replacement character, no crash.
        {"lone EF", "\xEF", "\xEF\xBF\xBD"},
        {"broken UTF-8 after a mark",
         "\xEF\xBB\xBF"
         "a\xFF",
         "a\xEF\xBF\xBD"},
        {"odd UTF-16 length",
         "\xFF\xFE"
         "a\0b"s,
         "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv::DecodeBytes(c.bytes).text, c.text) << c.name;
    }
}

TEST(CsvDecode, KoreanFixturesReadAlike) {
    csv::ReadStatus status{};
    const auto utf8 = csv::ReadFileText(kFixtures / "korean_utf8.csv", status);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(utf8->encoding, "UTF-8");
    const auto euckr = csv::ReadFileText(kFixtures / "korean_euckr.csv", status);
    ASSERT_TRUE(euckr.has_value());
    // The reported name is CP949, a superset of EUC-KR, so plain EUC-KR files decode under it
    // unchanged.
    EXPECT_EQ(euckr->encoding, "CP949");
    EXPECT_FALSE(euckr->replacedBytes);

    // Both files must lead to the same table, so the checks run once over each decoded text.
    // Pointers avoid copying the two results.
    for (const auto* decoded : {&*utf8, &*euckr}) {
        const CsvTable table = csv::ParseData(decoded->text);
        ASSERT_EQ(table.rows.size(), 2u) << decoded->encoding;
        EXPECT_EQ(table.rows[0].Find("Name")->text, "첫 번째 무대");
        EXPECT_EQ(table.rows[0].Find("Note")->text, "화장실, 욕실");
        EXPECT_EQ(table.rows[1].Find("Note")->text, "한 줄\n두 줄");
    }
}

// A failed read returns an empty optional and puts the reason in status. The variable is reused,
// so each reason has to be checked before the next read overwrites it.
TEST(CsvRead, MissingAndUnreadableFiles) {
    csv::ReadStatus status{};
    EXPECT_FALSE(csv::ReadFileText(kFixtures / "no_such_table.csv", status).has_value());
    EXPECT_EQ(status, csv::ReadStatus::Missing);
    EXPECT_FALSE(csv::ReadFileText(kFixtures, status).has_value());  // a folder
    EXPECT_EQ(status, csv::ReadStatus::Unreadable);
}

}  // namespace
