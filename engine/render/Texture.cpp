/*
 * Keeps a texture's pixels in CPU memory and counts edits, so that a holder of an older version
 * number can tell that its copy is stale. Files reach it through the loader registered at the
 * bottom, which decodes them and passes the image through FromImage and FromPixels into the
 * constructor.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <typeindex>

#include "engine/base/RuntimeState.h"
#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/image/Image.h"

namespace engine {

// Sizes below 1 become 1, and every byte starts at 255, so an unfilled RGBA8 texture is opaque
// white.
Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 255);
}

Texture2D::~Texture2D() {
    if (releaseGpu) releaseGpu(gpu_);
}

std::unique_ptr<Texture2D> Texture2D::FromImage(const Image& image) {
    // FromPixels copies by the texture's size, not the source's, so a short buffer must be stopped
    // here: a 2x2 image needs exactly 16 bytes.
    if (image.empty() || image.pixels.size() != size_t(image.width) * image.height * 4)
        return nullptr;
    return FromPixels(image.width, image.height, TextureFormat::RGBA8, image.pixels.data());
}

std::unique_ptr<Texture2D> Texture2D::FromPixels(int width, int height, TextureFormat format,
                                                 const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = std::make_unique<Texture2D>(width, height, format);
    // Null pixels leave the constructor's white fill in place.
    if (pixels) std::memcpy(t->pixels_.data(), pixels, t->pixels_.size());
    return t;
}

void Texture2D::SetPixels(int x, int y, int w, int h, const uint8_t* data) {
    int bpp = bytesPerPixel();
    for (int row = 0; row < h; ++row) {
        int ty = y + row;
        // Clipping skips target pixels but still indexes the source by its own row and column.
        // With x = -1 and w = 3, column 1 of the data lands at texture column 0.
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width_) continue;
            std::memcpy(&pixels_[(size_t(ty) * width_ + tx) * bpp],
                        data + (size_t(row) * w + col) * bpp, bpp);
        }
    }
    ++version_;
}

namespace {
/// One runtime's plain white texture.
struct WhiteTexture {
    std::unique_ptr<Texture2D> texture = std::make_unique<Texture2D>(1, 1);
};
}  // namespace

Texture2D* Texture2D::White() {
    return RuntimeState::Current().Get<WhiteTexture>().texture.get();
}

namespace {
// Initialising this constant is what runs the registration, before anything asks for the value.
const bool kRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(Texture2D)), {".png", ".jpg"},
        [](const std::string& file, const std::string&) -> std::unique_ptr<Object> {
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            DecodedImage d = DecodeImage(bytes);
            if (!d.ok()) {
                Log::Error("Texture {}: {}", file, d.error);
                return nullptr;
            }
            return Texture2D::FromImage(d.image);
        });
    return true;
}();
}  // namespace

}  // namespace engine
