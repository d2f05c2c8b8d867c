#pragma once
// CanvasTexture: the pixels of a picture the canvas draws (a sprite's image, a glyph atlas page, a
// video frame), kept on the CPU with a version number. The GPU side belongs to whoever draws the
// canvas (engine/ui/render/CanvasOverlay.h): it keeps a copy per texture id and uploads again
// when the version moves. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
struct Image;
}

namespace engine::ui {

enum class CanvasTextureFormat : uint8_t {
    RGBA8,  ///< colour pictures
    Alpha8  ///< coverage only (glyph atlases): drawn as the vertex colour with alpha x texel
};

class CanvasTexture {
public:
    CanvasTexture(int width, int height, CanvasTextureFormat format);
    CanvasTexture(const CanvasTexture&) = delete;
    CanvasTexture& operator=(const CanvasTexture&) = delete;

    /// A copy of an RGBA8 picture (rows bottom first); null for an empty or malformed picture.
    static std::shared_ptr<CanvasTexture> FromImage(const Image& image);

    /// Unique per run, never reused (drawers key their copies by it, not by address).
    uint64_t id() const { return id_; }
    int width() const { return width_; }    ///< pixels
    int height() const { return height_; }  ///< pixels
    CanvasTextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == CanvasTextureFormat::RGBA8 ? 4 : 1; }

    /// width * height * bytesPerPixel bytes; row 0 is texture coordinate v = 0 (for pictures the
    /// bottom row, for glyph atlases the page's first row, as their quads expect).
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Marks the pixels changed so the drawer uploads them again.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

private:
    int width_, height_;
    CanvasTextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    uint64_t id_;
};

}  // namespace engine::ui
