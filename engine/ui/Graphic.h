#pragma once
// Graphic: what every drawable UI element shares (colour, being a touch target) and the hook
// that writes its triangles. Image, RawImage and Text derive from it.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic : public Component {
    RAGSWING_COMPONENT(Graphic, Component)
public:
    Color color = Color::white;
    /// Whether touches hit this graphic (and so the button or slider above it, and the
    /// pointer-over-UI test).
    bool raycastTarget = true;
    /// Multiplied into the colour by a button's state (normal, pressed, disabled); not saved.
    Color tint = Color::white;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Writes the graphic's triangles for its rect (local, canvas units) with its final colour.
    virtual void Populate(UiMeshBuilder& mesh, const Rect& rect, Color finalColor) = 0;
    /// Whether a local point (canvas units) hits the graphic; default: inside its rect.
    virtual bool HitTest(Vector2 local, const Rect& rect) const { return rect.Contains(local); }

    static void Reflect(TypeBuilder<Graphic>& t);
};

}  // namespace engine::ui
