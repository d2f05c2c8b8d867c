#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// ==== Canvas ====================================================================================

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("keepClearOfBottomStrip", &Canvas::keepClearOfBottomStrip);
}
RAGSWING_REGISTER_COMPONENT(Canvas)

namespace {
/// The enabled canvases of one runtime.
struct EnabledCanvases {
    std::vector<Canvas*> list;
};
std::vector<Canvas*>& Enabled() {
    return RuntimeState::Current().Get<EnabledCanvases>().list;
}
/// The height in screen pixels of the strip at the bottom held by something above the screens.
struct BottomStrip {
    float pixels = 0;
};

// Hidden elements are laid out too: a screen may read where a never-shown element sits (the fly
// coins of a multiplied reward start at a hidden button).
// `tRect`: t's rect when t is a UI element, else null. Each element's rect is worked out once,
// from its parent's, instead of a walk up to the canvas for every element.
void LayoutTree(Transform* t, const Rect* tRect) {
    for (Transform* child : t->children()) {
        if (RectTransform* rt = child->gameObject()->GetComponent<RectTransform>()) {
            const Rect r = rt->LayoutIn(tRect);
            LayoutTree(child, &r);
        } else {
            LayoutTree(child, nullptr);
        }
    }
}
}  // namespace

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    float m = Mathf::Clamp01(std::isfinite(match) ? match : 0);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::screenSize() {
    return Input::screenSize();
}

float Canvas::scaleFactor() const {
    return ScaleFor(screenSize(), referenceResolution, matchWidthOrHeight);
}

Vector2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    return !p || p->gameObject()->GetComponentInParent<Canvas>(true) == nullptr;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    Layout();
}

void Canvas::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Enabled(), this);
}

void Canvas::Layout() {
    Transform* t = transform();
    if (isRootCanvas()) {
        Vector2 screen = screenSize();
        float s = scaleFactor();
        Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
        if (!(t->position() == centre)) t->SetPosition(centre);
        if (!(t->rotation() == Quaternion::identity)) t->SetRotation(Quaternion::identity);
        Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one;
        Vector3 want(parentScale.x != 0 ? s / parentScale.x : s,
                     parentScale.y != 0 ? s / parentScale.y : s, 1);
        if (!(t->localScale() == want)) t->SetLocalScale(want);
    }
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    Rect r = rt ? rt->rect() : Rect{};
    if (rt && keepClearOfBottomStrip && isRootCanvas()) {
        // The children lay out in what is left above the strip (canvas units).
        const float strip = std::clamp(bottomStrip() / scaleFactor(), 0.0f, r.height);
        r.y += strip;
        r.height -= strip;
    }
    LayoutTree(t, rt ? &r : nullptr);
}

float Canvas::bottomStrip() {
    return RuntimeState::Current().Get<BottomStrip>().pixels;
}

void Canvas::SetBottomStrip(float pixels) {
    RuntimeState::Current().Get<BottomStrip>().pixels = std::max(0.0f, pixels);
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    GetActiveRootCanvases(out);
    return out;
}

void Canvas::GetActiveRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    // Insertion by sortingOrder keeps ties in the order they were enabled, without the temporary
    // buffer a stable sort asks the heap for.
    for (Canvas* c : Enabled()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto at =
            std::upper_bound(out.begin(), out.end(), c->sortingOrder,
                             [](int order, const Canvas* o) { return order < o->sortingOrder; });
        out.insert(at, c);
    }
}

// ==== CanvasGroup ===============================================================================

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
RAGSWING_REGISTER_COMPONENT(CanvasGroup)

// Both walk the components in place: buttons ask every frame, and a list of the groups would be
// a heap allocation each time.
float CanvasGroup::AlphaAbove(const Component* c) {
    float a = 1;
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (Component* comp : t->gameObject()->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled())
                a *= Mathf::Clamp01(std::isfinite(g->alpha) ? g->alpha : 0);
    return a;
}

bool CanvasGroup::InteractableAbove(const Component* c) {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (Component* comp : t->gameObject()->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled() && !g->interactable)
                return false;
    return true;
}

}  // namespace engine::ui
