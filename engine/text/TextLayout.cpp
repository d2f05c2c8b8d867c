#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <hb.h>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// ---- Character classes ------------------------------------------------------------------------

hb_unicode_funcs_t* Unicode() {
    return hb_unicode_funcs_get_default();
}

hb_script_t ScriptOf(char32_t cp) {
    return hb_unicode_script(Unicode(), cp);
}

bool IsRealScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN &&
           s != HB_SCRIPT_INVALID;
}

bool IsMark(char32_t cp) {
    const auto c = hb_unicode_general_category(Unicode(), cp);
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsDigit(char32_t cp) {
    return hb_unicode_general_category(Unicode(), cp) == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER;
}

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x00A0;
}

// Characters between which a line may break with no space: ideographs, kana, CJK punctuation
// and full-width forms. Hangul keeps whole words (breaks at spaces), as Korean screens expect.
bool BreaksLikeIdeograph(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x3190 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing marks, small kana and the like never start a line; opening marks never end one.
bool NoBreakBefore(char32_t cp) {
    static constexpr std::u32string_view kSet =
        U"、。，．・：；？！）」』】〕〉》〙〗ー…‥ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        U"々ゝゞヽヾ"
        U"！），．：；？］｝｣､･ｰ%)]},.:;!?";
    return kSet.find(cp) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t cp) {
    static constexpr std::u32string_view kSet = U"（「『【〔〈《〘〖（［｛｢([{";
    return kSet.find(cp) != std::u32string_view::npos;
}

// One warning per character no shipped font can draw (it shows as a box): usually a text that
// changed without the CJK font being subset again.
void WarnMissingGlyph(char32_t cp) {
    const auto c = hb_unicode_general_category(Unicode(), cp);
    if (IsSpace(cp) || c == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
        c == HB_UNICODE_GENERAL_CATEGORY_CONTROL || IsMark(cp))
        return;
    thread_local std::unordered_set<char32_t> warned;
    if (warned.size() >= 256 || !warned.insert(cp).second) return;
    Log::Warning("text: no font has U+{:04X}; it draws as a box (run scripts/subset-fonts)",
                 uint32_t(cp));
}

// ---- Bidi -----------------------------------------------------------------------------------

// Simplified bidirectional classes: strong left/right, European-style digits, neutrals.
enum class Bidi : uint8_t { L, R, EN, N };

Bidi InitialBidi(char32_t cp, hb_script_t script) {
    if (IsDigit(cp)) return Bidi::EN;
    if (!IsRealScript(script)) return Bidi::N;
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? Bidi::R : Bidi::L;
}

// Embedding levels of one paragraph [begin, end): 0/2 left to right, 1 right to left.
// Returns the paragraph level (0 or 1).
int ResolveLevels(const std::vector<char32_t>& cps, const std::vector<hb_script_t>& scripts,
                  int begin, int end, std::vector<uint8_t>& levels) {
    const int n = end - begin;
    std::vector<Bidi> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char32_t cp = cps[size_t(begin + i)];
        // Marks and joiners take the class of what they sit on.
        if (ScriptOf(cp) == HB_SCRIPT_INHERITED && i > 0)
            t[size_t(i)] = t[size_t(i - 1)];
        else
            t[size_t(i)] = InitialBidi(cp, scripts[size_t(begin + i)]);
    }
    // Paragraph direction from the first strong character.
    int para = 0;
    for (Bidi b : t)
        if (b == Bidi::L || b == Bidi::R) {
            para = b == Bidi::R ? 1 : 0;
            break;
        }
    const Bidi paraStrong = para ? Bidi::R : Bidi::L;
    // Digits after a left-to-right letter (or at the start of a left-to-right paragraph) are
    // simply left to right; after a right-to-left letter they stay numbers.
    Bidi lastStrong = paraStrong;
    for (int i = 0; i < n; ++i) {
        Bidi& b = t[size_t(i)];
        if (b == Bidi::L || b == Bidi::R)
            lastStrong = b;
        else if (b == Bidi::EN && lastStrong == Bidi::L)
            b = Bidi::L;
    }
    // Neutrals between two equal directions take it (numbers count as right to left here);
    // otherwise the paragraph's.
    auto strongOf = [](Bidi b) { return b == Bidi::EN ? Bidi::R : b; };
    for (int i = 0; i < n;) {
        if (t[size_t(i)] != Bidi::N) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && t[size_t(j)] == Bidi::N) ++j;
        const Bidi before = i > 0 ? strongOf(t[size_t(i - 1)]) : paraStrong;
        const Bidi after = j < n ? strongOf(t[size_t(j)]) : paraStrong;
        const Bidi resolved = before == after ? before : paraStrong;
        for (int k = i; k < j; ++k) t[size_t(k)] = resolved;
        i = j;
    }
    for (int i = 0; i < n; ++i) {
        const Bidi b = t[size_t(i)];
        uint8_t level;
        if (para == 0)
            level = b == Bidi::L ? 0 : b == Bidi::R ? 1 : 2;
        else
            level = b == Bidi::R ? 1 : 2;
        levels[size_t(begin + i)] = level;
    }
    return para;
}

// ---- Runs -----------------------------------------------------------------------------------

struct Run {
    int begin = 0, end = 0;  // code point indices
    uint8_t level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    int font = 0;
};

std::string LanguageFor(hb_script_t script, const std::string& hint, bool paraHasKana,
                        bool paraHasHangul) {
    if (!hint.empty()) return hint;
    switch (script) {
        case HB_SCRIPT_ARABIC:
            return "ar";
        case HB_SCRIPT_HANGUL:
            return "ko";
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return "ja";
        case HB_SCRIPT_HAN:
            return paraHasKana ? "ja" : paraHasHangul ? "ko" : "zh-Hans";
        default:
            return {};
    }
}

struct Paragraph {
    int begin = 0, end = 0;  // code point indices, the newline excluded
    int level = 0;
    bool hasKana = false, hasHangul = false;
};

class Layouter {
public:
    // `atlas` null: measure only (lines and sizes, no quads, nothing rasterised).
    Layouter(std::string_view utf8, const TextLayoutSettings& s, const FontFallbackChain& fonts,
             GlyphAtlas* atlas)
        : s_(s), fonts_(fonts), atlas_(atlas) {
        Prepare(utf8);
    }

    TextLayoutResult Layout();

private:
    void Prepare(std::string_view utf8);
    void ChooseFonts();
    std::vector<Run> RunsOf(int begin, int end) const;
    void MeasureParagraph(const Paragraph& p);
    void BreakParagraph(const Paragraph& p, std::vector<std::pair<int, int>>& lines);
    float MeasureLine(const Paragraph& p, int begin, int end);
    int InkEnd(int begin, int end) const;
    void PlaceLine(const Paragraph& p, int begin, int end, TextLayoutResult& out);
    ShapeParams ParamsFor(const Run& r, const Paragraph& p) const;

    const TextLayoutSettings& s_;
    const FontFallbackChain& fonts_;
    GlyphAtlas* atlas_;
    std::vector<char32_t> cps_;
    std::vector<uint32_t> bytes_;  // byte offset of each code point
    uint32_t textBytes_ = 0;
    std::vector<hb_script_t> scripts_;  // resolved: common characters take their neighbours'
    std::vector<uint8_t> levels_;
    std::vector<int> font_;
    std::vector<float> advance_;  // pixels, per code point, from a first shaping
    std::vector<Paragraph> paragraphs_;
    std::vector<ShapedGlyph> glyphs_;
};

void Layouter::Prepare(std::string_view utf8) {
    DecodedText d = DecodeUtf8(utf8);
    textBytes_ = uint32_t(utf8.size());
    // Paragraphs at '\n' (a "\r\n" pair counts once); tabs draw as spaces; other control
    // characters are dropped rather than drawn as boxes.
    Paragraph p;
    for (size_t i = 0; i < d.codepoints.size(); ++i) {
        char32_t cp = d.codepoints[i];
        if (cp == U'\r' && i + 1 < d.codepoints.size() && d.codepoints[i + 1] == U'\n') continue;
        if (cp == U'\n' || cp == U'\r' || cp == 0x2029) {
            p.end = int(cps_.size());
            paragraphs_.push_back(p);
            p = Paragraph{};
            bytes_.push_back(d.byteOffsets[i]);  // a sentinel position, never shaped
            cps_.push_back(U'\n');
            p.begin = int(cps_.size());
            continue;
        }
        if (cp == U'\t') cp = U' ';
        if (cp < 0x20 || cp == 0x7F) continue;
        cps_.push_back(cp);
        bytes_.push_back(d.byteOffsets[i]);
    }
    p.end = int(cps_.size());
    paragraphs_.push_back(p);

    const size_t n = cps_.size();
    scripts_.assign(n, HB_SCRIPT_COMMON);
    levels_.assign(n, 0);
    font_.assign(n, 0);
    advance_.assign(n, 0.0f);

    std::vector<hb_script_t> own(n, HB_SCRIPT_COMMON);
    for (size_t i = 0; i < n; ++i) own[i] = ScriptOf(cps_[i]);
    for (Paragraph& para : paragraphs_) {
        // Scripts: common and inherited characters join the run before them (or after them at
        // the start of a paragraph).
        hb_script_t last = HB_SCRIPT_COMMON;
        for (int i = para.begin; i < para.end; ++i) {
            const hb_script_t sc = own[size_t(i)];
            if (sc == HB_SCRIPT_HIRAGANA || sc == HB_SCRIPT_KATAKANA) para.hasKana = true;
            if (sc == HB_SCRIPT_HANGUL) para.hasHangul = true;
            if (IsRealScript(sc)) last = sc;
            scripts_[size_t(i)] = IsRealScript(sc) ? sc : last;
        }
        hb_script_t next = HB_SCRIPT_COMMON;
        for (int i = para.end - 1; i >= para.begin; --i) {
            if (IsRealScript(scripts_[size_t(i)]))
                next = scripts_[size_t(i)];
            else
                scripts_[size_t(i)] = next;
        }
        // Levels use each character's own script (a comma is neutral whatever run it joins).
        para.level = ResolveLevels(cps_, own, para.begin, para.end, levels_);
        // A right-to-left script cannot shape a left-to-right run (digits after Arabic letters).
        for (int i = para.begin; i < para.end; ++i) {
            const hb_script_t sc = scripts_[size_t(i)];
            const bool rtlScript = hb_script_get_horizontal_direction(sc) == HB_DIRECTION_RTL;
            const bool rtlLevel = levels_[size_t(i)] & 1;
            if (rtlScript != rtlLevel && !IsRealScript(ScriptOf(cps_[size_t(i)])))
                scripts_[size_t(i)] = HB_SCRIPT_COMMON;
        }
    }
    ChooseFonts();
}

void Layouter::ChooseFonts() {
    if (fonts_.empty()) return;
    for (const Paragraph& p : paragraphs_) {
        for (int i = p.begin; i < p.end; ++i) {
            const char32_t cp = cps_[size_t(i)];
            int f = -1;
            // Characters of no script of their own (spaces, digits, punctuation, marks) stay in
            // the font of the character before them when it has them, so runs do not split.
            if (!IsRealScript(ScriptOf(cp)) && i > p.begin &&
                levels_[size_t(i)] == levels_[size_t(i - 1)]) {
                const int prev = font_[size_t(i - 1)];
                if (fonts_.font(prev).HasGlyph(cp)) f = prev;
            }
            if (f < 0) f = fonts_.FontFor(cp);
            if (f == 0 && !fonts_.font(0).HasGlyph(cp)) WarnMissingGlyph(cp);
            font_[size_t(i)] = f;
        }
    }
}

std::vector<Run> Layouter::RunsOf(int begin, int end) const {
    std::vector<Run> runs;
    for (int i = begin; i < end; ++i) {
        const size_t k = size_t(i);
        if (!runs.empty()) {
            Run& r = runs.back();
            if (r.level == levels_[k] && r.script == scripts_[k] && r.font == font_[k]) {
                r.end = i + 1;
                continue;
            }
        }
        runs.push_back(Run{i, i + 1, levels_[k], scripts_[k], font_[k]});
    }
    return runs;
}

ShapeParams Layouter::ParamsFor(const Run& r, const Paragraph& p) const {
    ShapeParams params;
    params.script = r.script == HB_SCRIPT_COMMON ? 0 : uint32_t(r.script);
    params.rightToLeft = r.level & 1;
    params.language = LanguageFor(r.script, s_.language, p.hasKana, p.hasHangul);
    return params;
}

void Layouter::MeasureParagraph(const Paragraph& p) {
    if (fonts_.empty()) return;
    const int len = p.end - p.begin;
    for (const Run& r : RunsOf(p.begin, p.end)) {
        glyphs_.clear();
        fonts_.font(r.font).Shape(cps_.data() + p.begin, len, r.begin - p.begin, r.end - r.begin,
                                  ParamsFor(r, p), s_.fontSize, glyphs_);
        for (const ShapedGlyph& g : glyphs_) advance_[size_t(p.begin) + g.cluster] += g.xAdvance;
    }
}

int Layouter::InkEnd(int begin, int end) const {
    while (end > begin && IsSpace(cps_[size_t(end - 1)])) --end;
    return end;
}

// Width of a line as it will be drawn: shaped alone, trailing spaces dropped.
float Layouter::MeasureLine(const Paragraph& p, int begin, int end) {
    if (fonts_.empty()) return 0;
    const int inkEnd = InkEnd(begin, end);
    float width = 0;
    for (const Run& r : RunsOf(begin, inkEnd)) {
        glyphs_.clear();
        fonts_.font(r.font).Shape(cps_.data() + begin, inkEnd - begin, r.begin - begin,
                                  r.end - r.begin, ParamsFor(r, p), s_.fontSize, glyphs_);
        for (const ShapedGlyph& g : glyphs_) width += g.xAdvance;
    }
    return width;
}

void Layouter::BreakParagraph(const Paragraph& p, std::vector<std::pair<int, int>>& lines) {
    const bool wrapping = s_.wrap && s_.boxWidth > 0;
    int lineStart = p.begin;
    if (p.begin == p.end) {
        lines.emplace_back(p.begin, p.end);
        return;
    }
    auto canBreakBefore = [&](int i) {
        const char32_t prev = cps_[size_t(i - 1)], cur = cps_[size_t(i)];
        if (IsMark(cur) || cur == 0x200D || prev == 0x200D) return false;
        if (IsSpace(prev) && !IsSpace(cur)) return true;
        if ((prev == U'-' || prev == 0x2010) && !IsSpace(cur) && !IsDigit(cur)) return true;
        if (BreaksLikeIdeograph(prev) || BreaksLikeIdeograph(cur))
            return !IsSpace(cur) && !NoBreakBefore(cur) && !NoBreakAfter(prev);
        return false;
    };
    while (lineStart < p.end) {
        int end = p.end;
        if (wrapping) {
            float width = 0;
            int lastBreak = -1;
            for (int i = lineStart; i < p.end; ++i) {
                if (i > lineStart && canBreakBefore(i)) lastBreak = i;
                width += advance_[size_t(i)];
                // Spaces may hang past the edge; anything else that does not fit moves down.
                if (!IsSpace(cps_[size_t(i)]) && width > s_.boxWidth + 0.01f && i > lineStart) {
                    if (lastBreak > lineStart) {
                        end = lastBreak;
                    } else {
                        // One word wider than the box: break inside it, never before a mark.
                        end = i;
                        while (end > lineStart + 1 &&
                               (IsMark(cps_[size_t(end)]) || advance_[size_t(end)] == 0.0f))
                            --end;
                    }
                    break;
                }
            }
        }
        // Shaped alone, a line can come out wider than its pieces measured in the paragraph (an
        // Arabic letter cut from its word takes its wider final form): step back until it fits.
        // Only lines within an em of the edge can be affected.
        auto nearEdge = [&] {
            float estimate = 0;
            for (int k = lineStart; k < InkEnd(lineStart, end); ++k)
                estimate += advance_[size_t(k)];
            return estimate > s_.boxWidth - s_.fontSize;
        };
        while (wrapping && end > lineStart + 1 && nearEdge() &&
               MeasureLine(p, lineStart, end) > s_.boxWidth + 0.01f) {
            int previous = -1;
            for (int k = end - 1; k > lineStart; --k)
                if (canBreakBefore(k)) {
                    previous = k;
                    break;
                }
            if (previous > lineStart) {
                end = previous;
            } else {
                --end;
                while (end > lineStart + 1 &&
                       (IsMark(cps_[size_t(end)]) || advance_[size_t(end)] == 0.0f))
                    --end;
            }
        }
        lines.emplace_back(lineStart, end);
        lineStart = end;
    }
}

void Layouter::PlaceLine(const Paragraph& p, int begin, int end, TextLayoutResult& out) {
    TextLine line;
    line.byteStart = begin < int(bytes_.size()) ? bytes_[size_t(begin)] : textBytes_;
    line.byteEnd = end < int(bytes_.size()) ? bytes_[size_t(end)] : textBytes_;
    if (begin == end) line.byteEnd = line.byteStart;
    line.rightToLeft = p.level & 1;
    line.firstQuad = int(out.quads.size());
    const int lineIndex = int(out.lines.size());

    // Trailing spaces neither take width nor draw.
    int inkEnd = end;
    while (inkEnd > begin && IsSpace(cps_[size_t(inkEnd - 1)])) --inkEnd;

    std::vector<Run> runs = fonts_.empty() ? std::vector<Run>{} : RunsOf(begin, inkEnd);
    // Visual order: from the highest level down to the lowest odd one, reverse every stretch
    // of runs at that level or above.
    uint8_t maxLevel = 0, minOdd = 255;
    for (const Run& r : runs) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level & 1) minOdd = std::min(minOdd, r.level);
    }
    for (int lvl = maxLevel; lvl >= int(minOdd) && lvl > 0; --lvl) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < lvl) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= lvl) ++j;
            std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }

    // Shape each run against the line alone (a letter at a line end takes its final form),
    // then place glyphs left to right from x = 0.
    struct Placed {
        float pen;
        ShapedGlyph g;
        int font;
    };
    std::vector<Placed> placed;
    float pen = 0;
    const int len = inkEnd - begin;
    for (const Run& r : runs) {
        glyphs_.clear();
        fonts_.font(r.font).Shape(cps_.data() + begin, len, r.begin - begin, r.end - r.begin,
                                  ParamsFor(r, p), s_.fontSize, glyphs_);
        for (const ShapedGlyph& g : glyphs_) {
            placed.push_back(Placed{pen, g, r.font});
            pen += g.xAdvance;
        }
    }
    line.width = pen;
    float x = 0;
    const float box = s_.boxWidth > 0 ? s_.boxWidth : 0;
    switch (s_.horizontal) {
        case HorizontalAlignment::Left:
            x = 0;
            break;
        case HorizontalAlignment::Center:
            x = (box - line.width) * 0.5f;
            break;
        case HorizontalAlignment::Right:
            x = box - line.width;
            break;
    }
    line.x = std::round(x);

    for (const Placed& pg : placed) {
        if (!atlas_) break;
        const AtlasGlyph* ag = atlas_->Get(fonts_.font(pg.font), pg.g.glyph, s_.fontSize);
        if (!ag || ag->rect.width <= 0 || ag->rect.height <= 0) continue;
        const GlyphAtlas::Page& page = atlas_->page(ag->rect.page);
        GlyphQuad q;
        q.x0 = std::round(line.x + pg.pen + pg.g.xOffset) + float(ag->bearingX);
        q.y1 = std::round(pg.g.yOffset) + float(ag->bearingY);  // baseline added later
        q.x1 = q.x0 + float(ag->rect.width);
        q.y0 = q.y1 - float(ag->rect.height);
        q.u0 = float(ag->rect.x) / float(page.width);
        q.u1 = float(ag->rect.x + ag->rect.width) / float(page.width);
        q.v0 = float(ag->rect.y + ag->rect.height) / float(page.height);
        q.v1 = float(ag->rect.y) / float(page.height);
        q.page = ag->rect.page;
        q.font = pg.font;
        q.glyph = pg.g.glyph;
        q.byteOffset = bytes_[size_t(begin) + pg.g.cluster];
        q.line = lineIndex;
        out.quads.push_back(q);
    }
    line.quadCount = int(out.quads.size()) - line.firstQuad;
    out.lines.push_back(line);
}

TextLayoutResult Layouter::Layout() {
    TextLayoutResult out;
    for (const Paragraph& p : paragraphs_) {
        MeasureParagraph(p);
        std::vector<std::pair<int, int>> lines;
        BreakParagraph(p, lines);
        for (auto [b, e] : lines) PlaceLine(p, b, e, out);
    }

    // Vertical placement: baselines from the top of the box down, then the block shifted by
    // the vertical alignment. Metrics come from the primary font so that lines keep one pitch
    // whatever scripts they hold.
    FontMetrics m;
    if (!fonts_.empty())
        m = fonts_.font(0).Metrics(s_.fontSize);
    else
        m = FontMetrics{s_.fontSize * 0.8f, -s_.fontSize * 0.2f, s_.fontSize};
    const float pitch = m.lineHeight * s_.lineSpacing;
    const int count = int(out.lines.size());
    out.height = (m.ascender - m.descender) + float(count - 1) * pitch;
    float top = s_.boxHeight;
    switch (s_.vertical) {
        case VerticalAlignment::Top:
            top = s_.boxHeight;
            break;
        case VerticalAlignment::Middle:
            top = s_.boxHeight - (s_.boxHeight - out.height) * 0.5f;
            break;
        case VerticalAlignment::Bottom:
            top = out.height;
            break;
    }
    for (int i = 0; i < count; ++i) {
        TextLine& line = out.lines[size_t(i)];
        line.baseline = std::round(top - m.ascender - float(i) * pitch);
        for (int q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
            out.quads[size_t(q)].y0 += line.baseline;
            out.quads[size_t(q)].y1 += line.baseline;
        }
        out.width = std::max(out.width, line.width);
    }
    out.atlasGeneration = atlas_ ? atlas_->generation() : 0;
    return out;
}

}  // namespace

namespace {

TextLayoutSettings Sanitised(const TextLayoutSettings& settings) {
    TextLayoutSettings s = settings;
    if (!(s.fontSize > 0) || !std::isfinite(s.fontSize)) s.fontSize = 1;
    if (!std::isfinite(s.boxWidth) || s.boxWidth < 0) s.boxWidth = 0;
    if (!std::isfinite(s.boxHeight) || s.boxHeight < 0) s.boxHeight = 0;
    if (!std::isfinite(s.lineSpacing)) s.lineSpacing = 1;
    return s;
}

}  // namespace

TextLayoutResult LayoutText(std::string_view utf8, const TextLayoutSettings& settings,
                            const FontFallbackChain& fonts, GlyphAtlas& atlas) {
    const TextLayoutSettings s = Sanitised(settings);
    return Layouter(utf8, s, fonts, &atlas).Layout();
}

TextLayoutResult MeasureText(std::string_view utf8, const TextLayoutSettings& settings,
                             const FontFallbackChain& fonts) {
    const TextLayoutSettings s = Sanitised(settings);
    return Layouter(utf8, s, fonts, nullptr).Layout();
}

float FitFontSize(std::string_view utf8, const TextLayoutSettings& settings,
                  const FontFallbackChain& fonts, float minSize, float maxSize) {
    int lo = std::max(1, int(std::ceil(std::min(minSize, maxSize))));
    int hi = std::max(lo, int(std::floor(std::max(minSize, maxSize))));
    TextLayoutSettings s = Sanitised(settings);
    auto fits = [&](int size) {
        s.fontSize = float(size);
        const TextLayoutResult r = MeasureText(utf8, s, fonts);
        if (s.boxHeight > 0 && r.height > s.boxHeight + 0.01f) return false;
        if (s.boxWidth > 0 && r.width > s.boxWidth + 0.01f) return false;
        return true;
    };
    if (!fits(lo)) return float(lo);
    // The largest whole size that fits: fitting only gets harder as the size grows.
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return float(lo);
}

}  // namespace engine
