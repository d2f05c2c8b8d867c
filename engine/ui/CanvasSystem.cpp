/*
 * Runs the UI's share of a frame: layout, touch dispatch, then the draw list. Hit testing and
 * drawing share one walk, Visit, so what is drawn last is also hit first. A touch is bound to a
 * button or slider when it begins, and its later phases go to that same one until it ends or is
 * cancelled. The current system is kept per runtime, and Input's pointer test looks it up there.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/base/RuntimeState.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
/// The canvas system of one runtime (the last one made, while it lives).
struct CurrentCanvasSystem {
    CanvasSystem* system = nullptr;
};
CanvasSystem*& Installed() {
    return RuntimeState::Current().Get<CurrentCanvasSystem>().system;
}

// Passed by value down the tree, so a group affects its own subtree and not its siblings: a group
// at alpha 0.5 inside another at 0.5 gives 0.25.
struct VisitState {
    float alpha = 1;
    bool blocksRaycasts = true;
};

// Visits the drawable graphics of a canvas in draw order: parents before children, siblings in
// order, components in order.
template <class Fn>
void Visit(Transform* t, VisitState state, Fn& fn) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // Groups are folded in before any graphic is visited, so a group covers the graphics on its
    // own object whatever the component order. An alpha that is not finite counts as 0.
    for (Component* c : go->components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) {
            state.alpha *= Mathf::Clamp01(std::isfinite(g->alpha) ? g->alpha : 0);
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
    // Both callbacks use the graphic's RectTransform without a null check, so objects without one
    // are skipped; their children are still visited.
    if (go->GetComponent<RectTransform>())
        for (Component* c : go->components())
            if (auto* g = dynamic_cast<Graphic*>(c); g && g->enabled()) fn(g, state);
    for (Transform* child : t->children()) Visit(child, state, fn);
}
}  // namespace

CanvasSystem::CanvasSystem() : previous_(Installed()) {
    Installed() = this;
    // The test captures nothing and looks the system up on each call, so it follows whichever one
    // is installed.
    Input::SetPointerOverUITest([](Vector2 p) {
        CanvasSystem* current = Installed();
        return current ? current->IsPointerOverUI(p) : false;
    });
}

CanvasSystem::~CanvasSystem() {
    CanvasSystem*& current = Installed();
    current = previous_;
    // The test stays in place while an earlier system takes over again.
    if (!current) Input::SetPointerOverUITest(nullptr);
}

CanvasSystem* CanvasSystem::Current() {
    return Installed();
}

void CanvasSystem::LayoutAll() {
    Canvas::GetActiveRootCanvases(roots_);
    for (Canvas* c : roots_) c->Layout();
}

void CanvasSystem::OnFrameBegin() {
    // Layout comes first so that touches are tested against this frame's rectangles.
    LayoutAll();
    ProcessTouches(Input::touches());
}

void CanvasSystem::OnRender() {
    // Headless, nothing draws the list: building it would be a third of a headless frame.
    if (!Application::isHeadless()) BuildDrawList();
}

std::vector<Graphic*> CanvasSystem::RaycastAll(Vector2 p) {
    std::vector<Graphic*> hits;
    auto fn = [&](Graphic* g, const VisitState& s) {
        if (!g->raycastTarget || !s.blocksRaycasts) return;
        RectTransform* rt = g->rectTransform();
        Vector2 local;
        if (rt->WorldToLocal(p, local) && g->HitTest(local, rt->rect())) hits.push_back(g);
    };
    std::vector<Canvas*> roots;  // not roots_: a click's listener may lay the canvases out
    Canvas::GetActiveRootCanvases(roots);
    for (Canvas* c : roots) Visit(c->transform(), VisitState{}, fn);
    // The walk goes from back to front. With canvases at sortingOrder 0 and 10, the hits of 10 are
    // collected last and end up first here.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* CanvasSystem::RaycastTop(Vector2 p) {
    std::vector<Graphic*> hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

// The nearest button or slider on the hit graphic's object or above it.
Component* CanvasSystem::HandlerAt(Vector2 p) {
    Graphic* g = RaycastTop(p);
    if (!g) return nullptr;
    // A button that is enabled but not interactable still ends the search, so it absorbs the touch
    // instead of passing it to a handler further up. On one object a button wins over a slider.
    for (Transform* t = g->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (auto* b = go->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (auto* s = go->GetComponent<Slider>(); s && s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

void CanvasSystem::ProcessTouches(const std::vector<TouchPoint>& touches) {
    for (const TouchPoint& t : touches) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.finger == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            // A finger id that begins again while still tracked starts afresh; its old entry is
            // dropped without a release.
            if (it != pointers_.end()) pointers_.erase(it);
            Pointer p{t.fingerId, nullptr, nullptr};
            Component* h = HandlerAt(t.position);
            if (auto* b = dynamic_cast<Button*>(h); b && b->IsInteractable()) {
                b->OnPointerDown();
                p.button = b;
                p.overButton = true;
            } else if (auto* s = dynamic_cast<Slider*>(h); s && s->IsInteractable()) {
                p.slider = s;
                s->OnDrag(t.position);
            }
            // Stored even without a handler, so a finger that went down elsewhere and slides onto
            // a button does not press it.
            pointers_.push_back(std::move(p));
            continue;
        }
        if (it == pointers_.end()) continue;
        Pointer& p = *it;
        if (t.phase == TouchPhase::Moved) {
            if (Slider* s = p.slider.get()) s->OnDrag(t.position);
            if (Button* b = p.button.get()) {
                // Only the topmost hit counts, so a graphic covering the button makes the finger
                // count as off it. The button hears about changes only, not every move.
                bool over = HandlerAt(t.position) == b;
                if (over != p.overButton) b->OnPointerOverChanged(over);
                p.overButton = over;
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // Copied out because erasing the entry invalidates both `it` and `p`.
            Ref<Button> button = p.button;
            Ref<Slider> slider = p.slider;
            pointers_.erase(it);  // before the click: its listeners may touch the UI freely
            if (slider && t.phase == TouchPhase::Ended) slider->OnDrag(t.position);
            // A cancelled touch passes false, which ends the press without a click.
            if (Button* b = button.get())
                b->OnPointerUp(t.phase == TouchPhase::Ended && HandlerAt(t.position) == b);
        }
    }
}

void CanvasSystem::BuildDrawList() {
    drawList_.Clear();
    // The canvases switched on since the frame began (a screen opened by a frame hook) join here.
    Canvas::GetActiveRootCanvases(roots_);
    for (Canvas* c : roots_) {
        // Laid out again because scripts may have moved elements since the frame began.
        c->Layout();
        float ppu = c->scaleFactor();
        auto fn = [&](Graphic* g, const VisitState& s) {
            Color col = g->color * g->tint;
            // Invisible graphics are skipped before any mesh is built for them.
            if (s.alpha <= 0 || col.a <= 0) return;
            RectTransform* rt = g->rectTransform();
            UiMeshBuilder mesh(drawList_, rt->transform()->localToWorldMatrix(), s.alpha, ppu);
            g->Populate(mesh, rt->rect(), col);
        };
        Visit(c->transform(), VisitState{}, fn);
    }
    UiFonts::Get().SyncTextures();
}

}  // namespace engine::ui
