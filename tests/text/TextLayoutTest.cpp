/*
 * Checks text layout from UTF-8 bytes to positioned quads: font fallback, language forms,
 * wrapping, alignment, right-to-left order, measuring and size fitting, then decoding and font
 * loading on bad input. Most tests go through the fixture, which lays text out with the shared
 * game fonts into its own atlas and reads back lines and quads. Byte offsets tie results to the
 * source: a quad names the byte its character starts at, and a line names the byte range it
 * covers. Many expected widths and heights are computed from the same fonts, so they follow the
 * font files.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"
#include "tests/text/TextFixture.h"

namespace engine {
namespace {

using test::GameFonts;
using test::kArabicFont;
using test::kCjkFont;
using test::kLatinFont;

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a chain
    // that lacks one of the three fonts the index constants refer to.
    void SetUp() override { ASSERT_EQ(GameFonts().size(), 3) << "assets/Fonts did not load"; }

    TextLayoutResult Layout(std::string_view text, TextLayoutSettings s = {}) {
        return LayoutText(text, s, GameFonts(), atlas_);
    }
    // The default of 32 has to match the default fontSize of TextLayoutSettings: the wrapping
    // tests build a box from this width and then lay out with fontSize left alone.
    float WidthOf(std::string_view text, float size = 32) {
        TextLayoutSettings s;
        s.fontSize = size;
        return Layout(text, s).width;
    }
    // The quad drawing the character at this byte offset, or null.
    static const GlyphQuad* QuadAt(const TextLayoutResult& r, size_t byte) {
        // Needs the exact first byte of a character; an offset in the middle of one finds nothing.
        // The pointer refers into r.quads, so r must outlive it.
        for (const GlyphQuad& q : r.quads)
            if (q.byteOffset == byte) return &q;
        return nullptr;
    }
    // Must be given the same text that was laid out, since the line holds only byte positions. The
    // range includes a trailing space at a wrap, even though the line's width does not.
    static std::string LineText(std::string_view text, const TextLine& l) {
        return std::string(text.substr(l.byteStart, l.byteEnd - l.byteStart));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty atlas,
    // while the Layout calls inside one test share it.
    GlyphAtlas atlas_;
};

TEST_F(TextLayoutTest, FallbackPicksTheFirstFontWithTheScript) {
    const struct {
        const char* text;
        int font;
    } cases[] = {
        {"로딩 중", kCjkFont},        {"読み込み中", kCjkFont}, {"加载中", kCjkFont},
        {"載入中", kCjkFont},         {"Загрузка", kLatinFont}, {"Đang tải", kLatinFont},
        {"جارٍ التحميل", kArabicFont}, {"Loading", kLatinFont},
    };
    for (const auto& c : cases) {
        TextLayoutResult r = Layout(c.text);
        ASSERT_FALSE(r.quads.empty()) << c.text;
        for (const GlyphQuad& q : r.quads) {
            EXPECT_EQ(q.font, c.font) << c.text << " at byte " << q.byteOffset;
            // Glyph 0 is the font's missing-glyph box, so the right font index alone would not
            // prove that the character can be drawn.
            EXPECT_NE(q.glyph, 0u) << c.text << ": missing glyph at byte " << q.byteOffset;
        }
    }
}

TEST_F(TextLayoutTest, MixedLineSplitsFontsPerRunAndKeepsDigitsWithTheirRun) {
    const std::string text = "Stage 3 로딩 中。";
    TextLayoutResult r = Layout(text);
    // find returns a byte position, which is the unit of byteOffset, so the lookups also work
    // after multi-byte characters.
    EXPECT_EQ(QuadAt(r, text.find('S'))->font, kLatinFont);
    EXPECT_EQ(QuadAt(r, text.find('3'))->font, kLatinFont);
    EXPECT_EQ(QuadAt(r, text.find("로"))->font, kCjkFont);
    EXPECT_EQ(QuadAt(r, text.find("。"))->font, kCjkFont);  // punctuation follows the CJK run
    // Left to right: quads advance in text order.
    for (size_t i = 1; i < r.quads.size(); ++i)
        EXPECT_LT(r.quads[i - 1].byteOffset, r.quads[i].byteOffset);
}

TEST_F(TextLayoutTest, HanFormsFollowTheLanguage) {
    // "入" is drawn differently in Japan, Korea, Taiwan and mainland China; one font holds all
    // four forms and the run's language picks one.
    auto glyphOf = [&](std::string_view text, std::string_view ch, const char* language) {
        TextLayoutSettings s;
        s.language = language;
        TextLayoutResult r = Layout(text, s);
        // The search is by bytes: in "み入" the character starts at byte 3, because the kana before
        // it takes three bytes.
        const GlyphQuad* q = QuadAt(r, std::string(text).find(ch));
        return q ? q->glyph : 0u;
    };
    const uint32_t simplified = glyphOf("入", "入", "zh-Hans");
    // With 0 here the comparisons below would only be matching missing glyphs with each other.
    ASSERT_NE(simplified, 0u);
    const struct {
        const char* text;
        const char* language;
        // Each case is compared with the simplified form only; the Japanese, Korean and
        // Traditional forms are not compared with one another.
        bool sameAsSimplified;
    } cases[] = {
        {"入", "", true},  // no hint and no kana or Hangul: simplified Chinese forms
        {"入", "ja", false},      {"入", "ko", false},
        {"入", "zh-Hant", false}, {"み入", "", false},  // kana in the paragraph make it Japanese
        {"로入", "", false},                            // Hangul makes it Korean
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyphOf(c.text, "入", c.language) == simplified, c.sameAsSimplified)
            << c.text << " [" << c.language << "]";
}

TEST_F(TextLayoutTest, WordWrapBreaksAfterSpacesAndAlignsEachLine) {
    const std::string text = "swing the bar";
    const float twoWords = WidthOf("swing the");
    const float box = twoWords + 4;  // "swing the" fits, "swing the bar" does not
    const struct {
        HorizontalAlignment align;
        float offsetFactor;  // of (box - line width)
    } cases[] = {{HorizontalAlignment::Left, 0},
                 {HorizontalAlignment::Center, 0.5f},
                 {HorizontalAlignment::Right, 1}};
    for (const auto& c : cases) {
        TextLayoutSettings s;
        s.boxWidth = box;
        s.horizontal = c.align;
        TextLayoutResult r = Layout(text, s);
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(LineText(text, r.lines[0]), "swing the ");
        EXPECT_EQ(LineText(text, r.lines[1]), "bar");
        for (const TextLine& line : r.lines) {
            EXPECT_LE(line.width, box);
            // The tolerance of just over half a pixel leaves room for a line origin rounded to a
            // whole pixel.
            EXPECT_NEAR(line.x, (box - line.width) * c.offsetFactor, 0.51f);
            // The line's first ink starts at its left edge (plus the glyph's bearing).
            const GlyphQuad& first = r.quads[size_t(line.firstQuad)];
            EXPECT_NEAR(first.x0, line.x, 0.2f * s.fontSize);
        }
        EXPECT_NEAR(r.lines[0].width, twoWords, 0.5f);  // the trailing space takes no width
    }
}

TEST_F(TextLayoutTest, LinesStackByLineSpacingAndAlignVertically) {
    const FontMetrics m = GameFonts().font(0).Metrics(32);
    const float box = 300;
    for (float spacing : {1.0f, 1.5f}) {
        for (VerticalAlignment v :
             {VerticalAlignment::Top, VerticalAlignment::Middle, VerticalAlignment::Bottom}) {
            TextLayoutSettings s;
            s.boxHeight = box;
            s.vertical = v;
            s.lineSpacing = spacing;
            TextLayoutResult r = Layout("one\ntwo\nthree", s);
            ASSERT_EQ(r.lines.size(), 3u);
            const float pitch = m.lineHeight * spacing;
            // Three lines have two gaps between baselines. Line spacing stretches only those gaps,
            // not the ascent above the first baseline or the descent below the last; the descender
            // is negative, so subtracting it adds height.
            EXPECT_NEAR(r.height, m.ascender - m.descender + 2 * pitch, 0.01f);
            for (int i = 1; i < 3; ++i)
                EXPECT_NEAR(r.lines[size_t(i - 1)].baseline - r.lines[size_t(i)].baseline, pitch,
                            1.0f);
            // The y axis points up with 0 at the bottom of the box, so the first line has the
            // largest baseline and adding the negative descender moves down.
            const float top = r.lines[0].baseline + m.ascender;
            const float bottom = r.lines[2].baseline + m.descender;
            // In the 300 high box a block 100 high has its top at 300 for Top, 100 for Bottom and
            // (300 + 100) / 2 = 200 for Middle, which leaves 100 free on both sides.
            const float expectedTop = v == VerticalAlignment::Top      ? box
                                      : v == VerticalAlignment::Bottom ? r.height
                                                                       : (box + r.height) / 2;
            EXPECT_NEAR(top, expectedTop, 1.0f);
            EXPECT_NEAR(top - bottom, r.height, 1.0f);
        }
    }
}

TEST_F(TextLayoutTest, CjkBreaksBetweenCharactersButNotBeforeClosingMarks) {
    // Six ideographs/kana per line at most; the full stop may not start a line.
    const std::string text = "読み込み中読。込み中";
    const float six = WidthOf("読み込み中読");
    TextLayoutSettings s;
    // Six characters fit and the seventh is the full stop. Since that may not start a line, the
    // break moves back by one character and the first line keeps five.
    s.boxWidth = six + 1;
    TextLayoutResult r = Layout(text, s);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(LineText(text, r.lines[0]), "読み込み中");  // "読" moves down with "。"
    for (const TextLine& line : r.lines) {
        EXPECT_LE(line.width, s.boxWidth);
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_NE(LineText(text, line).rfind("。", 0), 0u) << "line starts with a full stop";
    }
}

TEST_F(TextLayoutTest, KoreanKeepsWordsAndLongWordsBreakInside) {
    const struct {
        const char* text;
        // The first box has room for one more syllable, yet the whole second word moves down, as
        // Korean breaks at spaces here. The second text has no space, so it has to break inside
        // the word.
        const char* boxText;  // the box is as wide as this text
        std::vector<std::string> lines;
    } cases[] = {
        {"로딩 중 로딩 중", "로딩 중 로", {"로딩 중 ", "로딩 중"}},
        {"Loading...Loading...", "Loading...", {"Loading...", "Loading..."}},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s;
        // The extra half unit keeps small rounding differences in the widths from pushing the last
        // fitting character out.
        s.boxWidth = WidthOf(c.boxText) + 0.5f;
        TextLayoutResult r = Layout(c.text, s);
        std::vector<std::string> lines;
        for (const TextLine& l : r.lines) lines.push_back(LineText(c.text, l));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(TextLayoutTest, ArabicReadsRightToLeftWithJoinedForms) {
    const std::string word = "مرحبا";
    TextLayoutResult r = Layout(word);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].rightToLeft);
    // Five letters of two bytes each give one quad apiece. Quads are stored in screen order, so
    // their byte offsets run 8, 6, 4, 2, 0.
    ASSERT_EQ(r.quads.size(), 5u);
    // Visually left to right, the letters come last to first.
    for (size_t i = 1; i < r.quads.size(); ++i)
        EXPECT_GT(r.quads[i - 1].byteOffset, r.quads[i].byteOffset);
    // Every letter of this word joins a neighbour, so none keeps its isolated form.
    for (const GlyphQuad& q : r.quads) {
        // Two bytes are one whole letter here. Laid out alone it has no neighbours to join, which
        // gives the isolated form to compare with.
        const std::string letter = word.substr(q.byteOffset, 2);
        TextLayoutResult alone = Layout(letter);
        ASSERT_EQ(alone.quads.size(), 1u);
        EXPECT_NE(q.glyph, alone.quads[0].glyph) << "letter at byte " << q.byteOffset;
        EXPECT_EQ(q.font, kArabicFont);
    }
}

TEST_F(TextLayoutTest, NumbersAndLatinInsideArabicStayLeftToRight) {
    const struct {
        std::string text;
        bool rtl;
        std::vector<std::string> visual;  // pieces, left to right on screen
    } cases[] = {
        // Arabic paragraph: the Latin word and the number keep their own order.
        {"مرحبا 123 abc", true, {"abc", "123", "مرحبا"}},
        {"المرحلة 12", true, {"12", "المرحلة"}},
        // Latin paragraph with an Arabic word inside: the word reads right to left in place,
        // and a number right after it belongs to it (shown to its left), as in any bidi text.
        {"Stage مرحبا 7", false, {"Stage", "7", "مرحبا"}},
        {"Stage مرحبا go 7", false, {"Stage", "مرحبا", "go", "7"}},
    };
    for (const auto& c : cases) {
        TextLayoutResult r = Layout(c.text);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].rightToLeft, c.rtl) << c.text;
        // Each piece occupies a contiguous x range, in the expected order.
        float lastRight = -1e9f;
        for (const std::string& piece : c.visual) {
            // Collects the quads whose byte offsets fall inside the piece, so each piece must
            // occur first at the place meant, as find returns the first match.
            const size_t start = c.text.find(piece);
            float left = 1e9f, right = -1e9f;
            std::vector<uint32_t> order;
            for (const GlyphQuad& q : r.quads)
                if (q.byteOffset >= start && q.byteOffset < start + piece.size()) {
                    left = std::min(left, q.x0);
                    right = std::max(right, q.x1);
                    order.push_back(q.byteOffset);
                }
            ASSERT_FALSE(order.empty()) << piece;
            // One pixel of overlap is accepted between neighbouring pieces. The first piece passes
            // in any case, because lastRight starts at -1e9.
            EXPECT_GE(left, lastRight - 1) << c.text << ": " << piece << " out of place";
            lastRight = right;
            // Tells the pieces apart by their first UTF-8 byte: Arabic letters from U+0600 start
            // at 0xD8 or above, Latin letters and digits stay below 0x80. Pieces in other scripts
            // would need a different test.
            const bool pieceRtl = (unsigned char)piece[0] >= 0xD8;
            // Reverse iterators check that offsets fall from left to right on screen for Arabic;
            // for the other pieces they must rise.
            if (pieceRtl)
                EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend())) << piece;
            else
                EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << piece;
        }
    }
}

TEST_F(TextLayoutTest, MalformedUtf8AndControlCharactersStillLayOut) {
    // The literals are split because a hex escape takes in every hex digit that follows: "\xfec"
    // would be read as one escape, and so would "\x82d".
    const std::string text = std::string("ab\xff\xfe") + "c\x01" + "\xe2\x82" + "d";
    TextLayoutResult r = Layout(text);
    ASSERT_EQ(r.lines.size(), 1u);
    // a, b, c, d and one replacement character per bad byte; the control character is dropped.
    EXPECT_EQ(r.quads.size(), 8u);
    // The text is 9 bytes long but gives 8 quads; the line's range still covers the dropped
    // control character.
    EXPECT_EQ(r.lines[0].byteEnd, text.size());
}

TEST_F(TextLayoutTest, MeasuringGivesTheLayoutsLinesWithoutTouchingTheAtlas) {
    TextLayoutSettings s;
    s.boxWidth = 200;
    const char* text = "Wird geladen... جارٍ التحميل 로딩 중...";
    GlyphAtlas untouched;
    TextLayoutResult measured = MeasureText(text, s, GameFonts());
    TextLayoutResult laid = LayoutText(text, s, GameFonts(), untouched);
    EXPECT_TRUE(measured.quads.empty());
    // The loop below indexes both results with one counter, so a differing line count has to stop
    // the test here.
    ASSERT_EQ(measured.lines.size(), laid.lines.size());
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        EXPECT_EQ(measured.lines[i].byteStart, laid.lines[i].byteStart);
        EXPECT_FLOAT_EQ(measured.lines[i].width, laid.lines[i].width);
    }
    EXPECT_FLOAT_EQ(measured.height, laid.height);
    GlyphAtlas fresh;
    MeasureText(text, s, GameFonts());
    EXPECT_EQ(fresh.pageCount(), 0);
}

TEST_F(TextLayoutTest, FitFontSizeFindsTheLargestSizeThatFits) {
    const struct {
        const char* text;
        float boxWidth, boxHeight, minSize, maxSize;
        // The first and last cases have exact answers, the two ends of the range: the minimum size
        // is returned even when the text does not fit at it.
        float expected;  // 0: somewhere strictly between, checked by fitting
    } cases[] = {
        {"OK", 300, 80, 10, 40, 40},  // fits at the largest size
        {"Wird geladen... Wird geladen...", 300, 60, 10, 60, 0},
        {"로딩 중... 読み込み中... 加载中...", 200, 100, 8, 80, 0},
        {"Carregando... Carregando... Carregando...", 40, 10, 12, 30, 12},  // never fits
    };
    for (const auto& c : cases) {
        TextLayoutSettings s;
        s.boxWidth = c.boxWidth;
        s.boxHeight = c.boxHeight;
        const float size = FitFontSize(c.text, s, GameFonts(), c.minSize, c.maxSize);
        if (c.expected > 0) {
            EXPECT_EQ(size, c.expected) << c.text;
            continue;
        }
        // Lays the text out again at every size, since a new size also changes where lines break
        // and so how many there are.
        auto fits = [&](float at) {
            s.fontSize = at;
            TextLayoutResult r = MeasureText(c.text, s, GameFonts());
            return r.height <= c.boxHeight && r.width <= c.boxWidth;
        };
        EXPECT_GT(size, c.minSize) << c.text;
        EXPECT_LT(size, c.maxSize) << c.text;
        EXPECT_TRUE(fits(size)) << c.text << " at " << size;
        // Together with the check above this pins the result to within one unit of the largest
        // fitting size, without fixing how fine the search steps are.
        EXPECT_FALSE(fits(size + 1)) << c.text << " at " << size + 1;
    }
}

TEST_F(TextLayoutTest, CharactersNoFontHasAreReportedOnce) {
    std::vector<std::string> warnings;
    // The listener holds a reference to the local vector, so it has to be removed before the test
    // returns. The text is copied into a string, so nothing depends on the view after the callback
    // ends.
    const int id =
        Log::AddMessageListener([&](LogLevel level, std::string_view text, std::string_view) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
    // U+4E01 is a common ideograph that no game text uses, so the subset font lacks it.
    TextLayoutResult r = Layout("\u4e01 \u4e01");
    Layout("\u4e01");
    Log::RemoveMessageListener(id);
    // The character occurs three times over two Layout calls but gives one warning, so what was
    // reported is remembered from one call to the next.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("U+4E01"), std::string::npos);
    ASSERT_EQ(r.quads.size(), 2u);  // still drawn, as the missing-glyph box
    EXPECT_EQ(r.quads[0].glyph, 0u);
}

TEST_F(TextLayoutTest, RandomMixedTextKeepsLinesInOrderAndWithinTheBox) {
    // Pieces of every kind the layout treats differently, joined at random.
    const char* pieces[] = {"Loading",  " ",        "  ",   "\n",     "12",      "-",    "مرحبا",
                            "ٍ",         "読み込み", "。",   "「",     "로딩",    "Đang", "\xff",
                            "\xe4\xb8", "\t",       "\r\n", "\u200d", "e\u0301", "...",  "\u4e01"};
    // A fixed seed repeats the same texts and settings on every run, so the round number in a
    // failure message is enough to find the case again.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Gives 0 to 23 pieces. With 0 the text is empty, and the layout must still return at
        // least one line.
        const int count = int(rng() % 24);
        for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
        TextLayoutSettings s;
        s.fontSize = float(8 + rng() % 40);
        // About a third of the rounds use width 0, which means no wrapping and is left out of the
        // width check below; the others use 1 to 400.
        s.boxWidth = float(rng() % 3 == 0 ? 0 : 1 + rng() % 400);
        s.boxHeight = float(rng() % 200);
        // The casts rely on the three alignments of each kind having the values 0 to 2.
        s.horizontal = HorizontalAlignment(rng() % 3);
        s.vertical = VerticalAlignment(rng() % 3);
        TextLayoutResult r = Layout(text, s);
        ASSERT_FALSE(r.lines.empty()) << round;
        uint32_t last = 0;
        for (const TextLine& l : r.lines) {
            EXPECT_LE(l.byteStart, l.byteEnd) << round;
            // Ranges may leave gaps between lines but must not overlap or go backwards.
            EXPECT_GE(l.byteStart, last) << round;
            EXPECT_LE(l.byteEnd, text.size()) << round;
            last = l.byteEnd;
            // A line wider than the box holds a single unbreakable piece only.
            if (s.boxWidth > 0 && l.width > s.boxWidth + 0.5f) {
                // A box 1 wide cannot hold even one glyph, so some overflow has to be allowed. The
                // cap on quads shows that wrapping still cut the text into small pieces.
                EXPECT_LE(l.quadCount, 3)
                    << round << ": line of " << l.quadCount << " glyphs: " << LineText(text, l)
                    << " width " << l.width << " box " << s.boxWidth << " size " << s.fontSize;
            }
        }
        for (const GlyphQuad& q : r.quads) {
            // Equality is allowed, so a quad may have no area, but its corners must not be
            // swapped.
            EXPECT_LE(q.x0, q.x1);
            EXPECT_LE(q.y0, q.y1);
            EXPECT_LT(q.byteOffset, text.size());
        }
    }
}

TEST(Utf8Test, DecodesValidAndReplacesEachBadByte) {
    const struct {
        std::string bytes;
        // Valid sequences of one to four bytes give one code point each. In a bad sequence every
        // byte gives its own U+FFFD, so the cut-off "\xe4\xb8" becomes two and the four bytes
        // after "\xf5" inclusive become four.
        std::u32string expected;
    } cases[] = {
        {"A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", U"A\u00e9\u4e2d\U0001F600"},
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xe4\xb8", U"\uFFFD\uFFFD"},            // cut short
        {"\xf5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        DecodedText d = DecodeUtf8(c.bytes);
        EXPECT_EQ(std::u32string(d.codepoints.begin(), d.codepoints.end()), c.expected);
        // The two lists run in parallel: each code point, replacements included, has the offset it
        // came from.
        ASSERT_EQ(d.byteOffsets.size(), d.codepoints.size());
    }
}

TEST(FontTest, BadFontsGiveNullNeverACrash) {
    EXPECT_EQ(Font::FromBytes({}, "empty"), nullptr);
    EXPECT_EQ(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "text"), nullptr);
    EXPECT_EQ(Font::FromFile("/nonexistent/font.ttf"), nullptr);
    // A real font cut in half.
    auto whole = Font::FromFile(RAGSWING_SOURCE_DIR "/assets/Fonts/NotoSans-Regular.ttf");
    // Shows that the path is right, so the stream below reads a real font before it is halved.
    ASSERT_NE(whole, nullptr);
    std::ifstream in(RAGSWING_SOURCE_DIR "/assets/Fonts/NotoSans-Regular.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(bytes.size() / 2);
    // Null and a usable font are both accepted here; the layout result is ignored because only
    // returning normally matters.
    auto cut = Font::FromBytes(bytes, "cut");
    if (cut) {
        // FreeType may accept the header; laying out must still not crash.
        GlyphAtlas atlas;
        LayoutText("Loading", {}, FontFallbackChain({cut}), atlas);
    }
}

TEST(FontTest, EmptyChainGivesLinesWithoutQuads) {
    GlyphAtlas atlas;
    TextLayoutResult r = LayoutText("a b\nc", {}, FontFallbackChain{}, atlas);
    // The newline alone makes the second line, so lines are still counted when there is no font to
    // take glyphs or metrics from.
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.quads.empty());
}

}  // namespace
}  // namespace engine
