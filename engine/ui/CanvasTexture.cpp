/*
 * Creates the CPU pixel buffers that the canvas draws from, either zero-filled or copied from an
 * image.
 */
#include "engine/ui/CanvasTexture.h"

#include <algorithm>
#include <atomic>

#include "engine/image/Image.h"

namespace engine::ui {

// Sizes are clamped to at least 1, so the buffer is never empty: 0 x 5 in RGBA8 becomes 1 x 5, 20
// bytes.
CanvasTexture::CanvasTexture(int width, int height, CanvasTextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    static std::atomic<uint64_t> lastId{0};  // textures are made in every runtime's thread
    id_ = ++lastId;
    pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 0);
}

std::shared_ptr<CanvasTexture> CanvasTexture::FromImage(const Image& image) {
    if (image.empty() || image.pixels.size() != size_t(image.width) * image.height * 4)
        return nullptr;
    auto t = std::make_shared<CanvasTexture>(image.width, image.height, CanvasTextureFormat::RGBA8);
    t->pixels_ = image.pixels;
    return t;
}

}  // namespace engine::ui
