#pragma once
// CanvasTexture: the pixels of a picture the canvas draws (a sprite's image, a glyph atlas page, a
// video frame), kept on the CPU with a version number. The GPU side belongs to whoever draws the
// canvas: it uploads when the version moves and keeps its own handle in `gpu`. Main thread only.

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
    ~CanvasTexture();
    CanvasTexture(const CanvasTexture&) = delete;
    CanvasTexture& operator=(const CanvasTexture&) = delete;

    /// A copy of an RGBA8 picture (rows bottom first); null for an empty or malformed picture.
    static std::shared_ptr<CanvasTexture> FromImage(const Image& image);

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

    /// Drawer's handle (a GL texture name) and the version it last uploaded.
    struct GpuState {
        uint32_t id = 0;
        uint64_t uploadedVersion = 0;
    };
    mutable GpuState gpu;
    /// Set by the drawer so a texture freed after its context went away is handled safely.
    static inline void (*releaseGpu)(GpuState&) = nullptr;

private:
    int width_, height_;
    CanvasTextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine::ui
