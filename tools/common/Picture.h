#pragma once
// Pictures the tools draw on the CPU and write as PNG (the solver's ease chart, the stages'
// contact sheet): filled rectangles, lines, discs, pictures scaled into a box, and text in the
// game's own fonts (the fallback chain of assets/Fonts, so Korean stage names read as in the
// lobby). Pixels with the origin at the bottom left, y up, as the engine's pictures; colours are
// blended over what is there by their alpha.
//
//   tool_picture::Picture p(800, 400, {255, 255, 255});
//   tool_picture::TextPen pen;                       // the game's fonts
//   p.FillRect({10, 10, 100, 50}, {40, 120, 200});
//   pen.Draw(p, "스테이지 1", {10, 70, 200, 30}, 20, {0, 0, 0}, tool_picture::Align::Left);
//   std::string error;
//   if (!p.Write("chart.png", error)) ...

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/image/Image.h"
#include "engine/text/FontFallbackChain.h"
#include "engine/text/GlyphAtlas.h"

namespace tool_picture {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// A box in pixels: its bottom left corner and size.
struct Box {
    float x = 0, y = 0;
    float width = 0, height = 0;
};

enum class Align { Left, Center, Right };

class Picture {
public:
    Picture(int width, int height, Rgba background);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const engine::Image& image() const { return image_; }

    /// One pixel blended; outside the picture it is dropped.
    void Blend(int x, int y, Rgba colour, float coverage = 1);
    void FillRect(const Box& box, Rgba colour);
    /// The outline of `box`, `thickness` pixels inside it.
    void StrokeRect(const Box& box, float thickness, Rgba colour);
    /// A line `thickness` pixels wide with round ends, edges smoothed.
    void Line(float x0, float y0, float x1, float y1, float thickness, Rgba colour);
    void Disc(float cx, float cy, float radius, Rgba colour);
    /// `source` scaled to fill `box` (each target pixel the average of the source pixels it
    /// covers), opaque.
    void Draw(const engine::Image& source, const Box& box);

    /// False with `error` when the file cannot be written (its folder must exist).
    bool Write(const std::filesystem::path& file, std::string& error) const;

private:
    engine::Image image_;
};

/// Text in the game's fonts.
class TextPen {
public:
    /// Loads the fallback chain of `<assets>/Fonts` (engine::Paths::AssetsDir).
    TextPen();
    /// False when no font could be loaded (logged by the loader): text then draws nothing.
    bool ok() const { return !fonts_.empty(); }

    /// Pixels the text is wide on one line at `size` (em size in pixels).
    float Width(std::string_view utf8, float size) const;
    /// The text on one line in `box`, vertically centred, aligned as asked; what does not fit
    /// the box's width is shrunk down to `size` / 2 and then cut by the box's edges.
    void Draw(Picture& picture, std::string_view utf8, const Box& box, float size, Rgba colour,
              Align align = Align::Left);

private:
    engine::FontFallbackChain fonts_;
    engine::GlyphAtlas atlas_;
};

}  // namespace tool_picture
