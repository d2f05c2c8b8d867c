#pragma once
// Sprite: a rectangle of a picture with a pivot, a pixels-per-unit scale and nine-slice borders.
//
// As a resource, "Sprites/Showcase/Panel" reads assets/Resources/Sprites/Showcase/Panel.png; an
// optional Panel.sprite.json beside it gives what a picture file cannot hold:
//   {"border": [left, bottom, right, top], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
//    "rect": [x, y, width, height]}
// (pixels, origin bottom left; missing keys keep the defaults: no border, centre pivot, 100 pixels
// per unit, the whole picture). Downloaded pictures become sprites through Sprite::FromImage.

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/CanvasTexture.h"

namespace engine {
struct Image;
}

namespace engine::ui {

struct SpriteRect {
    float x = 0, y = 0;           ///< pixels in the texture, origin bottom left
    float width = 0, height = 0;  ///< pixels
};

class Sprite final : public Object {
public:
    Sprite(std::shared_ptr<CanvasTexture> texture, SpriteRect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100, Vector4 border = {});

    /// A sprite over a whole decoded picture (a downloaded banner): full rect, centre pivot, 100
    /// pixels per unit. Null when the picture is empty.
    static std::unique_ptr<Sprite> FromImage(const Image& image);

    const std::shared_ptr<CanvasTexture>& texture() const { return texture_; }
    const SpriteRect& rect() const { return rect_; }  ///< pixels
    Vector2 pivot() const { return pivot_; }          ///< 0..1 of the rect, from its bottom left
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Nine-slice borders in pixels: x left, y bottom, z right, w top.
    Vector4 border() const { return border_; }
    bool hasBorder() const {
        return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0;
    }
    /// Texture coordinates of the rect: (u0, v0) bottom left, (u1, v1) top right.
    Vector4 uv() const;

    /// Registers the ".png" loader with Resources (done once at start-up; repeating is harmless).
    static void RegisterLoader();

private:
    std::shared_ptr<CanvasTexture> texture_;
    SpriteRect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace engine::ui
