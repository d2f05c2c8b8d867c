#pragma once
// RectTransform: where a UI element sits in its parent's rectangle.
//
// How it relates to the object's Transform: the Transform stays the one truth for the pose (its
// world position, rotation and scale are what the canvas draws and hit-tests with), and the
// RectTransform drives the Transform's local x and y from anchors, pivot and anchored position,
// in canvas units, relative to the parent's pivot. A root canvas places itself so that world
// positions of UI elements are screen pixels (origin bottom left) and one canvas unit is
// Canvas::scaleFactor() pixels. So:
//   - Reading or writing a UI element's world position is transform()->position() /
//     SetPosition(...), in screen pixels; the next layout keeps the new place, taking the
//     anchored position from it.
//   - Moving an element to a parent without a RectTransform (pooled fly-coins between uses)
//     keeps its Transform as it is (SetParent keeps the world pose); it is not laid out there, and
//     its anchored position reads its local position. Moving it back under a canvas parent lays
//     it out again from wherever the Transform then is.
//   - Anchors, pivot, size and anchored position given in a prefab win over the prefab's
//     "transform.position" x and y (its z, rotation and scale are kept). So does a fresh clone's
//     anchored position over a position passed to Instantiate: place a UI clone by setting its
//     position after Instantiate returns.
//
// Units: canvas units (reference pixels of the 720 x 1280 portrait canvas), y up.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

/// A rectangle in an element's local space, canvas units, y up.
struct Rect {
    float x = 0, y = 0;           ///< bottom left corner
    float width = 0, height = 0;  ///< canvas units
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
};

class RectTransform final : public Component {
    RAGSWING_COMPONENT(RectTransform, Component)
public:
    /// Anchors: corners of the parent's rect this element's rect is tied to, 0..1 of the parent's
    /// size from its bottom left. Equal anchors keep the size; spread anchors stretch.
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    /// The point the element is placed and rotated about, 0..1 of its own size from bottom left.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    /// Pivot's offset from the anchors' reference point, canvas units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    /// Size minus the size the anchors give (with equal anchors: the size), canvas units.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    /// The element's rect in its local space (around the pivot), canvas units.
    Rect rect() const;
    /// Its four corners in world space (screen pixels under a root canvas): bottom left, top left,
    /// top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    /// A world point (screen pixels) in the element's local space; false when the element is
    /// scaled to nothing.
    bool WorldToLocal(Vector2 world, Vector2& local) const;

    /// The parent's RectTransform, or null when the parent is not a UI element.
    RectTransform* parentRect() const;
    /// Brings the Transform's local x, y in line with the layout (adopting a position written to
    /// the Transform since the last layout). The canvas calls it every frame; the accessors too.
    void Layout() const;
    /// Layout() for a caller that walks the tree from the canvas down and knows the parent's
    /// rect (null when the parent is not a UI element): no walk up the parents. Returns this
    /// element's rect, for its children.
    Rect LayoutIn(const Rect* parent) const;

    void Awake() override;
    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    Vector2 AnchorReference(const Rect& parent) const;
    bool Driven() const;
    /// rect() given the parent's rect (null: the parent is not a UI element).
    Rect RectIn(const Rect* parent) const;
    /// Layout() given the parent's rect (null: not driven).
    void LayoutWith(const Rect* parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};

    // The local x, y this component last wrote; a different value means someone moved the
    // Transform since. Not copied by cloning, so a fresh clone lays out from its fields.
    mutable bool laidOut_ = false;
    mutable Vector2 lastLocal_;
};

}  // namespace engine::ui
