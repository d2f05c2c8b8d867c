#pragma once
// Image: a sprite (or a plain colour) in an element's rect, whole, nine-sliced or filled.
// RawImage: a texture made at run time (a video frame) in an element's rect.
//
// In a prefab:
//   {"type": "Image", "sprite": {"asset": "Sprites/Showcase/Ring"}, "color": "#FFD040",
//    "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": true,
//    "fillAmount": 0.65, "raycastTarget": false}
//   {"type": "Image", "sprite": {"asset": "Sprites/Showcase/Panel"}, "imageType": "Sliced"}
//
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
// 1 right, 2 top, 3 left (where the filled part starts).

#include <memory>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

}  // namespace engine::ui

RAGSWING_ENUM(engine::ui::ImageType, Simple, Sliced, Filled)
RAGSWING_ENUM(engine::ui::FillMethod, Horizontal, Vertical, Radial360)

namespace engine::ui {

class Image final : public Graphic {
    RAGSWING_COMPONENT(Image, Graphic)
public:
    Ref<Sprite> sprite;  ///< null draws the plain colour
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;  ///< sliced: draw the middle part

    /// Filled part, 0..1 (a loaded or set value outside is clamped; NaN counts as 0).
    float fillAmount() const;
    void SetFillAmount(float amount);

    void Populate(UiMeshBuilder& mesh, const Rect& rect, Color finalColor) override;
    static void Reflect(TypeBuilder<Image>& t);

private:
    void PopulateSliced(UiMeshBuilder& mesh, const Rect& rect, Color c);
    void PopulateFilled(UiMeshBuilder& mesh, const Rect& rect, Color c);
    float fillAmount_ = 1;
};

class RawImage final : public Graphic {
    RAGSWING_COMPONENT(RawImage, Graphic)
public:
    /// What it shows (set from code: a video player, a downloaded picture); null draws the colour.
    std::shared_ptr<CanvasTexture> texture;
    /// Part of the texture shown: x, y (bottom left) and width, height in 0..1.
    Vector4 uvRect{0, 0, 1, 1};

    void Populate(UiMeshBuilder& mesh, const Rect& rect, Color finalColor) override;
    static void Reflect(TypeBuilder<RawImage>& t);
};

}  // namespace engine::ui
