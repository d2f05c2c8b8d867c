#pragma once
// TextLabel: a line of text in the 3D world (a score step's multiplier). Laid out with the game's
// fonts (assets/Fonts, with script fallback) into a shared glyph atlas, drawn as textured quads in
// the object's XY plane, readable from a camera looking along the object's +Z.

#include <memory>
#include <string>

#include "engine/render/DynamicRenderer.h"

namespace engine {

enum class TextAnchor : uint8_t { Center, Left, Right };

class TextLabel final : public DynamicRenderer {
    RAGSWING_COMPONENT(TextLabel, DynamicRenderer)
public:
    std::string text;
    float size = 0.5f;  ///< world units of one em
    Color color = Color::white;
    TextAnchor anchor = TextAnchor::Center;
    /// Turn towards the camera each frame instead of following the object's rotation.
    bool faceCamera = false;

    void BuildGeometry(const Camera& cam, DynamicGeometry& out) override;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<TextLabel>& t);

private:
    // The last layout, kept while the text and the atlas stay the same.
    struct Cache;
    std::shared_ptr<Cache> cache_;
};

}  // namespace engine
