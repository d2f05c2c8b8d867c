// The UI art's SVG sources against the PNGs the game loads: every tools/art/svg/<dir>/<name>.svg
// has assets/Resources/<dir>/<name>.png at the size the SVG declares, holds shapes only (no
// embedded bitmap), and, where rsvg-convert is installed, renders to exactly the committed PNG
// (an edited SVG whose PNG was not rendered again fails here).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = RAGSWING_SOURCE_DIR;
const fs::path kSvgRoot = kRoot / "tools" / "art" / "svg";

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The width and height attributes of the root <svg> element, in pixels.
std::optional<Size> SvgSize(const std::string& text) {
    std::smatch tag;
    if (!std::regex_search(text, tag, std::regex("<svg[^>]*>"))) return std::nullopt;
    const std::string root = tag.str();
    std::smatch w, h;
    if (!std::regex_search(root, w, std::regex(R"re(\swidth="(\d+)")re")) ||
        !std::regex_search(root, h, std::regex(R"re(\sheight="(\d+)")re")))
        return std::nullopt;
    return Size{std::stoi(w[1]), std::stoi(h[1])};
}

/// The size in a PNG's header, or nothing when the bytes are not a PNG.
std::optional<Size> PngSize(const std::string& bytes) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR"))
        return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return static_cast<int>(v);
    };
    return Size{be32(16), be32(20)};
}

/// Every SVG source, as its path below the SVG folder, in a stable order.
std::vector<fs::path> Sources() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kSvgRoot))
        if (e.is_regular_file() && e.path().extension() == ".svg")
            out.push_back(fs::relative(e.path(), kSvgRoot));
    std::sort(out.begin(), out.end());
    return out;
}

fs::path PngFor(const fs::path& rel) {
    return (kRoot / "assets" / "Resources" / rel).replace_extension(".png");
}

TEST(ArtSources, SizeParsersReadWhatTheyShouldAndRefuseTheRest) {
    EXPECT_EQ(SvgSize(R"(<?xml version="1.0"?><svg xmlns="x" width="256" height="160">)"),
              (Size{256, 160}));
    EXPECT_EQ(SvgSize(R"(<svg viewBox="0 0 9 9" stroke-width="3" width="9">)"), std::nullopt);
    EXPECT_EQ(SvgSize("<rect width=\"4\" height=\"4\"/>"), std::nullopt);
    std::string png = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR", 8) +
                      std::string("\0\0\x01\0\0\0\0\x30", 8);
    EXPECT_EQ(PngSize(png), (Size{256, 48}));
    EXPECT_EQ(PngSize(png.substr(0, 20)), std::nullopt);
    EXPECT_EQ(PngSize("GIF89a" + png.substr(6)), std::nullopt);
}

TEST(ArtSources, EverySvgHasItsPngAtTheDeclaredSizeAndNoBitmapInside) {
    const std::vector<fs::path> sources = Sources();
    ASSERT_FALSE(sources.empty()) << kSvgRoot;
    for (const fs::path& rel : sources) {
        const std::string svg = ReadAll(kSvgRoot / rel);
        const std::optional<Size> declared = SvgSize(svg);
        ASSERT_TRUE(declared) << rel << ": the <svg> element declares no width and height";
        EXPECT_EQ(svg.find("<image"), std::string::npos) << rel << ": embeds a bitmap";
        EXPECT_EQ(PngSize(ReadAll(PngFor(rel))), declared) << PngFor(rel);
    }
}

TEST(ArtSources, RenderingEverySvgGivesTheCommittedPng) {
    if (engine::test::RunCommand("command -v rsvg-convert").exitCode != 0)
        GTEST_SKIP() << "rsvg-convert is not installed (Debian's librsvg2-bin)";
    engine::test::TestDir dir;
    for (const fs::path& rel : Sources()) {
        const fs::path out = dir.path() / "out.png";
        const engine::test::CommandRun run = engine::test::RunCommand(
            "rsvg-convert --format png --output '" + out.string() + "' '" +
            (kSvgRoot / rel).string() + "'");
        ASSERT_EQ(run.exitCode, 0) << rel << ": " << run.err;
        EXPECT_TRUE(ReadAll(out) == ReadAll(PngFor(rel)))
            << PngFor(rel) << " is not what its SVG renders to: run tools/art/render.sh tools/art/svg/" << rel.string();
    }
}

}  // namespace
