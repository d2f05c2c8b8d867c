#pragma once
// CPU-side pictures: decoding downloaded PNG/JPEG bytes into RGBA8 and writing PNG files.
//
//   engine::DecodedImage d = engine::DecodeImage(bytes);
//   if (!d.ok()) engine::Log::Warning("banner {}: {}", url, d.error);
//   engine::WritePng("shot.png", d.image);

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// An 8-bit RGBA picture. Rows run bottom to top: pixel (x, y) with the origin at the bottom left
/// is at pixels[(y * width + x) * 4], as a GL texture upload expects.
struct Image {
    int width = 0;                ///< pixels
    int height = 0;               ///< pixels
    std::vector<uint8_t> pixels;  ///< width * height * 4 bytes, R G B A, bottom row first

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pointer to pixel (x, y), origin bottom left. No bounds check.
    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * width + x) * 4; }
    const uint8_t* At(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * 4; }
};

/// Result of decoding: the picture, or an empty picture and a one-line reason.
struct DecodedImage {
    Image image;
    std::string error;  ///< empty on success
    bool ok() const { return error.empty(); }
};

/// Largest side accepted when decoding (pixels); larger pictures are refused before any
/// allocation, so a forged header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 8192;

/// Decodes PNG or JPEG bytes (any channel count, 8 or 16 bits) into RGBA8. Other formats,
/// truncated or corrupt data give an error, never a crash.
DecodedImage DecodeImage(std::span<const uint8_t> bytes);

/// Encodes the picture as PNG bytes; empty when the picture is empty or malformed.
std::vector<uint8_t> EncodePng(const Image& image);

/// Writes the picture as a PNG file (its folder must exist). Returns false and sets `error` on
/// failure.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

}  // namespace engine
