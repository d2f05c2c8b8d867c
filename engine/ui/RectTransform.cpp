/*
 * Computes an element's rect from its anchors and keeps the Transform's local x and y in step with
 * its anchored position. Sizes flow down from the root canvas: each driven rect depends on its
 * parent's rect, not on the parent's pose. Layout works both ways, writing the position the fields
 * ask for or, if the Transform was moved since the last layout, adopting that move into the
 * anchored position. This is why const accessors may change the mutable fields and the Transform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
}
RAGSWING_REGISTER_COMPONENT(RectTransform)

namespace {
bool IsRootCanvasObject(const GameObject* go) {
    const Canvas* c = go->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::Driven() const {
    return parentRect() != nullptr && !IsRootCanvasObject(gameObject());
}

// Recurses up through the parents until a root canvas or an object without a parent rect ends the
// chain, so the cost grows with depth; LayoutIn avoids that climb.
Rect RectTransform::rect() const {
    if (IsRootCanvasObject(gameObject())) return RectIn(nullptr);
    RectTransform* p = parentRect();
    if (!p) return RectIn(nullptr);
    const Rect pr = p->rect();
    return RectIn(&pr);
}

Rect RectTransform::RectIn(const Rect* parent) const {
    Vector2 size = sizeDelta_;
    if (const Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) {
        size = c->size();
    } else if (parent) {
        // Anchors 0 and 1 across a parent 720 wide with a sizeDelta of -40 give 680; equal anchors
        // contribute nothing and leave sizeDelta as the size.
        size = Vector2((anchorMax_.x - anchorMin_.x) * parent->width,
                       (anchorMax_.y - anchorMin_.y) * parent->height) +
               sizeDelta_;
    }
    // The pivot is the local origin, so a width of 100 with pivot 0.5 starts at x = -50.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The parent's rect is measured from its own pivot, so its x and y must be included. For a
    // parent from -360 to 360, anchors 0 and 1 with pivot 0.25 give a reference x of -180.
    float minX = pr.x + anchorMin_.x * pr.width, maxX = pr.x + anchorMax_.x * pr.width;
    float minY = pr.y + anchorMin_.y * pr.height, maxY = pr.y + anchorMax_.y * pr.height;
    return {minX + (maxX - minX) * pivot_.x, minY + (maxY - minY) * pivot_.y};
}

void RectTransform::Layout() const {
    const RectTransform* p = Driven() ? parentRect() : nullptr;
    if (!p) return LayoutWith(nullptr);
    const Rect pr = p->rect();
    LayoutWith(&pr);
}

Rect RectTransform::LayoutIn(const Rect* parent) const {
    // Driven exactly when Layout() would be: under a UI element, and not a root canvas.
    const bool root = IsRootCanvasObject(gameObject());
    LayoutWith(parent && !root ? parent : nullptr);
    return RectIn(root ? nullptr : parent);
}

void RectTransform::LayoutWith(const Rect* parent) const {
    Transform* t = transform();
    Vector3 lp = t->localPosition();
    if (!parent) {
        // Outside a canvas (or the canvas itself): the Transform is left alone. Whatever happens
        // to it before the element is laid out again is adopted then.
        if (!IsRootCanvasObject(gameObject())) anchoredPosition_ = Vector2(lp.x, lp.y);
        laidOut_ = true;
        // NaN equals nothing, so the next driven layout is bound to see a moved Transform and
        // adopt its position.
        lastLocal_ = Vector2(std::numeric_limits<float>::quiet_NaN(), 0);
        return;
    }
    Vector2 ref = AnchorReference(*parent);
    // The first layout skips this step, letting the stored fields win over the Transform. Later,
    // any difference from the last written position counts as a move and is converted to an offset
    // from the current anchors.
    if (laidOut_ && !(lp.x == lastLocal_.x && lp.y == lastLocal_.y))
        anchoredPosition_ = Vector2(lp.x - ref.x, lp.y - ref.y);
    Vector2 want = ref + anchoredPosition_;
    // Writes only on a difference, so an element at rest does not touch its Transform, and z is
    // kept.
    if (want.x != lp.x || want.y != lp.y) t->SetLocalPosition({want.x, want.y, lp.z});
    lastLocal_ = want;
    laidOut_ = true;
}

void RectTransform::Awake() {
    Layout();
}

Vector2 RectTransform::anchoredPosition() const {
    Layout();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // The first layout takes in any pending Transform move; otherwise the second would mistake
    // that move for a newer position and overwrite v. The other setters follow the same order, so
    // a pending move is measured against the old anchors or pivot before they change.
    Layout();
    anchoredPosition_ = v;
    Layout();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Layout();
    anchorMin_ = v;
    Layout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Layout();
    anchorMax_ = v;
    Layout();
}

void RectTransform::SetPivot(Vector2 v) {
    Layout();
    pivot_ = v;
    Layout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Layout();
    sizeDelta_ = v;
    Layout();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({r.x, r.y, 0});
    out[1] = m.MultiplyPoint3x4({r.x, r.yMax(), 0});
    out[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint3x4({r.xMax(), r.y, 0});
}

bool RectTransform::WorldToLocal(Vector2 world, Vector2& local) const {
    // The canvas is seen straight on (no perspective), so only the plane's x and y matter: solve
    // origin + a * localX + b * localY = world.
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Vector3 o = m.MultiplyPoint3x4({0, 0, 0});
    Vector3 a = m.MultiplyVector({1, 0, 0});
    Vector3 b = m.MultiplyVector({0, 1, 0});
    float det = a.x * b.y - a.y * b.x;
    // Written as a negated test so that a NaN determinant fails as well; local is then left
    // unchanged.
    if (!(std::fabs(det) > 1e-12f)) return false;
    float dx = world.x - o.x, dy = world.y - o.y;
    // Cramer's rule. With a scale of 2, no rotation and an origin of (100, 50), the world point
    // (120, 90) gives det 4 and the local point (10, 20).
    local = Vector2((dx * b.y - dy * b.x) / det, (a.x * dy - a.y * dx) / det);
    return true;
}

}  // namespace engine::ui
