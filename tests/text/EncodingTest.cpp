// Other character sets to UTF-8: the Korean sets spreadsheet programs write, the Unicode forms,
// bad bytes turned into U+FFFD one code unit at a time, and a charset the system lacks.

#include "engine/text/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using engine::Encoding::ToUtf8;

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Encoding, ConvertsEachCharsetToUtf8) {
    const std::string hangul = "한글";  // U+D55C U+AE00
    const struct {
        const char* charset;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"EUC-KR", "\xC7\xD1\xB1\xDB", hangul},
        {"CP949", "\xC7\xD1\xB1\xDB", hangul},
        {"CP949", "\x8C\x63", "똠"},  // outside EUC-KR: only the superset has it
        {"UTF-16LE", "\x5C\xD5\x00\xAE"s, hangul},
        {"UTF-16BE", "\xD5\x5C\xAE\x00"s, hangul},
        {"UTF-32LE", "\x5C\xD5\0\0\x00\xAE\0\0"s, hangul},
        {"UTF-7", "+1VyuAA-", hangul},
        {"EUC-KR", "No,Name", "No,Name"},
        {"UTF-16LE", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset + (" " + c.text));
        const auto got = ToUtf8(c.bytes, c.charset, 1);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text, c.text);
        EXPECT_FALSE(got->replacedBytes);
    }
}

TEST(Encoding, BadBytesBecomeOneReplacementPerCodeUnit) {
    const struct {
        const char* name;
        const char* charset;
        std::size_t unit;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a byte no Korean set has", "EUC-KR", 1,
         "a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"a lead byte cut off by the end", "EUC-KR", 1, "a\xC7", "a" + kFffd},
        {"odd UTF-16 length", "UTF-16LE", 2, "a\0b"s, "a" + kFffd},
        {"a lone surrogate, then text", "UTF-16LE", 2,
         "\x00\xD8"
         "a\0"s,
         kFffd + "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = ToUtf8(c.bytes, c.charset, c.unit);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text, c.text);
        EXPECT_TRUE(got->replacedBytes);
    }
}

TEST(Encoding, AnUnknownCharsetGivesNothing) {
    EXPECT_FALSE(ToUtf8("abc", "NO-SUCH-CHARSET"));
}

}  // namespace
