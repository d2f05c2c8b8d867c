#pragma once
// Text: a UTF-8 string laid out in an element's rect with the game's fonts (every script the game
// ships, Arabic right to left and joined), size, colour, alignment and wrapping. Glyphs are
// rasterised at the size they take on screen (font size x the canvas's scale), so text stays sharp
// on any window.
//
// In a prefab:
//   {"type": "Text", "text": "{0}%", "fontSize": 40, "color": "#FFFFFF",
//    "alignment": "MiddleCenter", "wrap": true, "lineSpacing": 1, "language": ""}
// Text is not a touch target unless "raycastTarget": true (labels never swallow touches meant for
// what lies under them; a button's label still reaches its button through the button's image).

#include <memory>
#include <string>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace engine::ui

RAGSWING_ENUM(engine::ui::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
              MiddleRight, LowerLeft, LowerCenter, LowerRight)

namespace engine::ui {

class CanvasTexture;

/// The fonts and glyph atlas every UI text shares, with a canvas texture per atlas page.
class UiFonts {
public:
    /// Loads the fallback chain from <assets>/Fonts on first use.
    static UiFonts& Get();
    const FontFallbackChain& chain() const { return chain_; }
    GlyphAtlas& atlas() { return atlas_; }
    /// The texture of an atlas page, with the atlas's changes copied in.
    CanvasTexture* PageTexture(int page);
    /// Copies changed atlas pages into their textures (before drawing).
    void SyncTextures();

private:
    friend class engine::RuntimeState;  // each runtime makes its own
    UiFonts();
    FontFallbackChain chain_;
    GlyphAtlas atlas_;
    std::vector<std::shared_ptr<CanvasTexture>> pages_;
};

class Text final : public Graphic {
    RAGSWING_COMPONENT(Text, Graphic)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32;  ///< canvas units (em size)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       ///< break lines at the rect's width
    float lineSpacing = 1;  ///< multiple of the font's line height
    /// BCP 47 language for Han glyph forms ("ja", "zh-Hant", ...); empty guesses from the text.
    std::string language;

    void SetText(std::string value) { text = std::move(value); }

    /// The layout for the current rect at a scale (screen pixels per canvas unit), in pixels
    /// from the rect's bottom left; cached until the text, its settings or the rect change.
    const TextLayoutResult& Layout(float pixelsPerUnit = 1);
    /// Width and height the text takes without wrapping, canvas units.
    Vector2 preferredSize();

    void Populate(UiMeshBuilder& mesh, const Rect& rect, Color finalColor) override;
    static void Reflect(TypeBuilder<Text>& t);

private:
    TextLayoutSettings SettingsFor(const Rect& r, float pixelsPerUnit) const;
    TextLayoutResult layout_;
    std::string cachedText_;
    TextLayoutSettings cachedSettings_;
    bool cached_ = false;
};

}  // namespace engine::ui
