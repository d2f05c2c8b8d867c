/*
 * Converts between PNG or JPEG bytes and Image, which holds four bytes per pixel. DecodeImage
 * checks signature, length and dimensions before stb decodes the pixels, then flips the rows; on
 * failure it returns the reason in `error` and leaves the image unfilled. EncodePng works in
 * memory and signals failure with an empty vector, which WritePng tests before it touches the
 * file.
 */
#include "engine/image/Image.h"

#include <cstring>
#include <fstream>

#include <fmt/core.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

bool IsPng(std::span<const uint8_t> b) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// stb hands rows top first; the engine keeps them bottom first.
void FlipRows(Image& image) {
    const size_t stride = size_t(image.width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends inward. With height 5 it swaps 0 with 4 and 1 with 3; the middle
    // row stays.
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = image.pixels.data() + size_t(y) * stride;
        uint8_t* b = image.pixels.data() + size_t(image.height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// stb may deliver its output in several pieces, so each call appends.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

DecodedImage DecodeImage(std::span<const uint8_t> bytes) {
    DecodedImage result;
    if (bytes.empty()) {
        result.error = "no bytes";
        return result;
    }
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        result.error = "not a PNG or JPEG picture";
        return result;
    }
    // stb takes the length as an int, so this must precede the cast below.
    if (bytes.size() > size_t(INT32_MAX)) {
        result.error = "picture data too large";
        return result;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an oversized picture is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        result.error = fmt::format("unreadable header ({})", stbi_failure_reason());
        return result;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        result.error = fmt::format("picture size {}x{} outside 1..{}", w, h, kMaxImageSide);
        return result;
    }
    // The final 4 forces RGBA output; `channels` still receives the count stored in the file.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        result.error = fmt::format("corrupt picture data ({})", stbi_failure_reason());
        return result;
    }
    result.image.width = w;
    result.image.height = h;
    result.image.pixels.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    FlipRows(result.image);
    return result;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    // A pixel buffer of the wrong size would make stb read out of bounds.
    if (image.empty() || image.pixels.size() != size_t(image.width) * image.height * 4) return out;
    const int stride = image.width * 4;
    // Start at the top row with a negative stride: PNG rows run top to bottom.
    const uint8_t* top = image.pixels.data() + size_t(image.height - 1) * stride;
    // For width 2 and height 3 the stride is 8: stb starts at byte 16, then reads rows at 8 and 0.
    // Partial output is cleared on failure.
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, top, -stride))
        out.clear();
    return out;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = fmt::format("{}: {}", file.string(), why);
        return false;
    };
    // Encoding comes before opening, since opening truncates a file that already exists.
    std::vector<uint8_t> png = EncodePng(image);
    if (png.empty()) return fail("empty or malformed picture");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot open for writing");
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing flushes the buffered bytes, so the test after it also catches errors that appear
    // only then.
    out.close();
    if (!out) return fail("write failed");
    return true;
}

}  // namespace engine
