#pragma once
// Texture2D: a picture on the GPU. From PNG files below assets/Resources (".png"), from RGBA8
// pixels, or single-channel (glyph atlases: the channel is coverage, drawn as alpha).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/GpuHandle.h"

namespace engine {

struct Image;

enum class TextureFormat : uint8_t { RGBA8, Alpha8 };
enum class FilterMode : uint8_t { Point, Bilinear };
enum class TextureWrapMode : uint8_t { Repeat, Clamp };

class Texture2D final : public Object {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    ~Texture2D() override;

    /// From 8-bit RGBA pixels, bottom row first (engine::Image's layout).
    static std::unique_ptr<Texture2D> FromImage(const Image& image);
    /// From width * height * (4 or 1) bytes, bottom row first.
    static std::unique_ptr<Texture2D> FromPixels(int width, int height, TextureFormat format,
                                                 const uint8_t* pixels);

    int width() const { return width_; }    ///< pixels
    int height() const { return height_; }  ///< pixels
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    /// CPU copy of the pixels, bottom row first; edit and call Apply (or use SetPixels).
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replaces a rectangle (pixels, origin bottom left; `data` rows bottom first, tightly packed)
    /// and marks it for upload. Parts outside the texture are ignored.
    void SetPixels(int x, int y, int w, int h, const uint8_t* data);
    /// Marks the whole texture for upload.
    void Apply() { ++version_; }
    uint32_t version() const { return version_; }

    /// The shared 1x1 white texture (materials without a texture sample it).
    static Texture2D* White();

    // ---- For the render backend ----
    /// The backend's handle to this texture's GPU copy (the GL texture lives in the render module).
    GpuHandle& gpuHandle() const { return gpu_; }
    /// Installed by the backend: frees (or, once its context is gone, forgets) a texture's GPU
    /// copy when the texture dies.
    static inline void (*releaseGpu)(GpuHandle&) = nullptr;

private:
    mutable GpuHandle gpu_;
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
};

}  // namespace engine
