/*
 * Builds an ordered font list and picks a font for a character by asking each in turn. Add drops
 * null fonts, so the lookup can call each entry without a check. A font skipped while loading
 * leaves no gap: later ones move up an index, and the first that loads becomes the primary.
 */
#include "engine/text/FontFallbackChain.h"

#include <fstream>
#include <string>

#include "engine/base/Log.h"

namespace engine {

FontFallbackChain::FontFallbackChain(std::vector<std::shared_ptr<Font>> fonts) {
    for (auto& f : fonts) Add(std::move(f));
}

void FontFallbackChain::Add(std::shared_ptr<Font> font) {
    if (font) fonts_.push_back(std::move(font));
}

FontFallbackChain FontFallbackChain::LoadFromFolder(const std::filesystem::path& fontsFolder) {
    FontFallbackChain chain;
    const auto listFile = fontsFolder / "fallback-order.txt";
    std::ifstream in(listFile);
    if (!in) {
        Log::Error("fonts: cannot open {}", listFile.string());
        return chain;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // "a.ttf  # main" is cut to "a.ttf  " and then trimmed to "a.ttf". Trimming '\r' as well
        // lets a list with Windows line ends work.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const auto last = line.find_last_not_of(" \t\r");
        const std::string name = line.substr(first, last - first + 1);
        if (auto font = Font::FromFile(fontsFolder / name))
            chain.Add(std::move(font));
        else
            Log::Error("fonts: {} line {}: font '{}' skipped", listFile.string(), lineNumber, name);
    }
    if (chain.empty()) Log::Error("fonts: {} names no usable font", listFile.string());
    return chain;
}

int FontFallbackChain::FontFor(char32_t codepoint) const {
    if (fonts_.empty()) return -1;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->HasGlyph(codepoint)) return int(i);
    return 0;
}

}  // namespace engine
