#pragma once
// An ordered list of fonts. Text takes, character by character, the first font that has the
// glyph, so one text can mix Latin, Cyrillic, Arabic and CJK from separate, smaller files.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/text/Font.h"

namespace engine {

class FontFallbackChain {
public:
    FontFallbackChain() = default;
    explicit FontFallbackChain(std::vector<std::shared_ptr<Font>> fonts);

    /// Appends a font at the end of the chain; a null font is ignored.
    void Add(std::shared_ptr<Font> font);

    /// Loads the fonts named in `<fontsFolder>/fallback-order.txt` (one file name a line, first
    /// choice first, '#' starts a note). Missing or broken files are logged and skipped.
    static FontFallbackChain LoadFromFolder(const std::filesystem::path& fontsFolder);

    int size() const { return int(fonts_.size()); }
    bool empty() const { return fonts_.empty(); }
    const Font& font(int index) const { return *fonts_[size_t(index)]; }
    const std::shared_ptr<Font>& fontPtr(int index) const { return fonts_[size_t(index)]; }

    /// Index of the first font that has a glyph for the character; 0 (the primary font, which
    /// draws its missing-glyph box) when none has it; -1 when the chain is empty.
    int FontFor(char32_t codepoint) const;

private:
    std::vector<std::shared_ptr<Font>> fonts_;
};

}  // namespace engine
