/*
 * Draws a funnel's counts per stage as a grouped bar chart and writes it as PNG. WriteBarChart
 * loads the font, derives the picture's width from the number of stages and the scale from the
 * largest count, then draws title, legend, scale lines and bars in that order. Canvas draws in
 * coordinates that run down from the top; its Blend alone turns them into the image's rows, which
 * count from the bottom. kSeries ties each label, count and colour together, so the legend and the
 * bars keep the same order.
 */
#include "tools/events/BarChart.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/image/Image.h"
#include "engine/text/Font.h"

namespace events_report {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

/// The bars of a group, in the funnel's order, and their colours.
struct Series {
    const char* label;
    // A pointer to the counter's member, so one loop can read any series from a stage as s.*value.
    int StageFunnel::*value;
    Rgb colour;
};
constexpr std::array<Series, 6> kSeries = {{
    {"attempts", &StageFunnel::attempts, {0x4c, 0x78, 0xa8}},
    {"clears", &StageFunnel::clears, {0x54, 0xa2, 0x4b}},
    {"retries", &StageFunnel::retries, {0xe4, 0x57, 0x56}},
    {"videos watched", &StageFunnel::videosWatched, {0xf5, 0x85, 0x18}},
    {"videos earned", &StageFunnel::videosEarned, {0xec, 0xc9, 0x49}},
    {"interstitials", &StageFunnel::interstitials, {0xb2, 0x79, 0xa2}},
}};

constexpr Rgb kInk{0x22, 0x22, 0x22};
constexpr Rgb kGrid{0xdd, 0xdd, 0xdd};

/// A picture addressed from the top left, as layouts are thought of.
class Canvas {
public:
    Canvas(int width, int height, std::shared_ptr<engine::Font> font) : font_(std::move(font)) {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(size_t(width) * height * 4, 255);
    }
    const engine::Image& image() const { return image_; }

    void Fill(int x, int y, int w, int h, Rgb c) {
        for (int row = std::max(0, y); row < std::min(image_.height, y + h); ++row)
            for (int col = std::max(0, x); col < std::min(image_.width, x + w); ++col)
                Blend(col, row, c, 255);
    }

    /// Width of `text` in pixels at `size`.
    int TextWidth(const std::string& text, float size) const {
        float width = 0;
        for (const engine::ShapedGlyph& g : Shape(text, size)) width += g.xAdvance;
        // Rounded once after the sum, so the fractions of single advances do not build up an
        // error.
        return static_cast<int>(std::lround(width));
    }
    /// Draws `text` with its baseline at `baseline`, starting at `x` (or centred on it).
    void Text(const std::string& text, int x, int baseline, float size, Rgb c,
              bool centred = false) {
        float pen = static_cast<float>(centred ? x - TextWidth(text, size) / 2 : x);
        engine::GlyphBitmap bitmap;
        for (const engine::ShapedGlyph& g : Shape(text, size)) {
            if (font_->Rasterize(g.glyph, size, bitmap)) {
                const int left = static_cast<int>(std::lround(pen + g.xOffset)) + bitmap.bearingX;
                const int top = baseline - bitmap.bearingY - static_cast<int>(g.yOffset);
                for (int row = 0; row < bitmap.height; ++row)
                    for (int col = 0; col < bitmap.width; ++col)
                        Blend(left + col, top + row, c,
                              bitmap.pixels[size_t(row) * bitmap.width + col]);
            }
            // Also done for a glyph that gave no bitmap, so that the text after it keeps its
            // place.
            pen += g.xAdvance;
        }
    }

private:
    std::vector<engine::ShapedGlyph> Shape(const std::string& text, float size) const {
        const std::u32string codepoints(text.begin(), text.end());  // the labels are ASCII
        std::vector<engine::ShapedGlyph> glyphs;
        font_->Shape(codepoints.data(), static_cast<int>(codepoints.size()), 0,
                     static_cast<int>(codepoints.size()), engine::ShapeParams{}, size, glyphs);
        return glyphs;
    }
    void Blend(int x, int yFromTop, Rgb c, int coverage) {
        if (x < 0 || yFromTop < 0 || x >= image_.width || yFromTop >= image_.height) return;
        uint8_t* p = image_.At(x, image_.height - 1 - yFromTop);
        const auto mix = [coverage](uint8_t under, uint8_t over) {
            // Coverage 255 gives the new colour exactly and 0 leaves the old one; black at 128
            // over white gives 127.
            return static_cast<uint8_t>((over * coverage + under * (255 - coverage)) / 255);
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        p[3] = 255;
    }

    engine::Image image_;
    std::shared_ptr<engine::Font> font_;
};

/// A step of the scale: 1, 2 or 5 times a power of ten, giving at most about five lines.
int ScaleStep(int maxValue) {
    // Steps are tried in the order 1, 2, 5, 10, 20, 50 until five of them reach maxValue: for 37,
    // 5 * 5 = 25 is too little and 10 * 5 = 50 is enough, so the step is 10.
    for (int power = 1;; power *= 10)
        for (int m : {1, 2, 5})
            if (maxValue <= m * power * 5) return m * power;
}

}  // namespace

bool WriteBarChart(const Funnel& funnel, const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path fontFile = engine::Paths::AssetsDir() / "Fonts/NotoSans-Regular.ttf";
    std::shared_ptr<engine::Font> font = engine::Font::FromFile(fontFile);
    if (!font) {
        error = "cannot load the font " + fontFile.string();
        return false;
    }
    // At least 1, as the plot's width is divided by it even when there are no stages.
    const int groups = std::max<int>(1, static_cast<int>(funnel.stages.size()));
    const int left = 64, right = 24, top = 96, bottom = 56;
    // Groups share the plot's width: wide charts for many stages, bars of at most 28 pixels.
    const int minGroup = 48;
    const int width = std::clamp(left + right + groups * minGroup, 760, engine::kMaxImageSide);
    const int height = 520;
    const int plotHeight = height - top - bottom;
    const int group = (width - left - right) / groups;
    const int bars = static_cast<int>(kSeries.size());
    // The bars share three quarters of the group, within the limits: 10 stages give a picture 760
    // wide, groups of 67 and bars of 8 pixels.
    const int barWidth = std::clamp(group * 3 / 4 / bars, 2, 28);
    Canvas canvas(width, height, font);
    // Starts at 1 so that scaleTop, the divisor in yOf, cannot be 0 when all counts are.
    int maxValue = 1;
    for (const auto& [no, s] : funnel.stages)
        for (const Series& series : kSeries) maxValue = std::max(maxValue, s.*series.value);
    const int step = ScaleStep(maxValue);
    // Rounded up to a whole step: 37 with step 10 gives 40.
    const int scaleTop = (maxValue + step - 1) / step * step;
    // With the plot 368 high and scaleTop 40, the value 0 lies at 464, 20 at 280 and 40 at 96.
    const auto yOf = [&](int value) { return top + plotHeight - value * plotHeight / scaleTop; };

    const StageFunnel total = funnel.Total();
    canvas.Text(fmt::format("Funnel per stage (all stages: attempts {}, clears {}, retries {})",
                            total.attempts, total.clears, total.retries),
                left, 30, 20, kInk);
    // The legend, in one row under the title.
    int x = left;
    for (const Series& series : kSeries) {
        canvas.Fill(x, 50, 14, 14, series.colour);
        canvas.Text(series.label, x + 20, 62, 14, kInk);
        x += 20 + canvas.TextWidth(series.label, 14) + 24;
    }
    // The scale: a line per step with its value.
    for (int value = 0; value <= scaleTop; value += step) {
        const int y = yOf(value);
        canvas.Fill(left, y, width - left - right, 1, value == 0 ? kInk : kGrid);
        const std::string label = std::to_string(value);
        // Right-aligned: each label ends 8 pixels left of the plot.
        canvas.Text(label, left - 8 - canvas.TextWidth(label, 13), y + 5, 13, kInk);
    }
    int g = 0;
    for (const auto& [no, s] : funnel.stages) {
        const int groupLeft = left + g * group + (group - bars * barWidth) / 2;
        for (size_t i = 0; i < kSeries.size(); ++i) {
            const int value = s.*kSeries[i].value;
            const int barLeft = groupLeft + static_cast<int>(i) * barWidth;
            const int y = yOf(value);
            // One pixel narrower than its slot, which keeps neighbouring bars apart. A count of 0
            // has height 0 and draws nothing.
            canvas.Fill(barLeft, y, barWidth - 1, top + plotHeight - y, kSeries[i].colour);
            if (value > 0 && barWidth >= 12)
                canvas.Text(std::to_string(value), barLeft + barWidth / 2, y - 4, 11, kInk, true);
        }
        // Many narrow groups: every label would overlap, so only some are written.
        const int labelEvery = std::max(1, 64 / group);
        // At 20 pixels a group, 64 / 20 = 3, and the stages at positions 0, 3, 6 and so on are
        // labelled. g counts positions, not stage numbers.
        if (g % labelEvery == 0)
            canvas.Text(group >= 64 ? fmt::format("stage {}", no) : std::to_string(no),
                        left + g * group + group / 2, top + plotHeight + 22, 14, kInk, true);
        ++g;
    }
    if (funnel.stages.empty())
        canvas.Text("no stage events", left + (width - left - right) / 2, top + plotHeight / 2, 16,
                    kInk, true);
    return engine::WritePng(file, canvas.image(), &error);
}

}  // namespace events_report
