#pragma once
// Canvas: the root of a UI tree drawn over the 3D view. It scales a portrait reference
// resolution (720 x 1280) to the screen, matching the width, the height or a blend (the big
// engines' "scale with screen size"), and places itself so its children's world positions are
// screen pixels (origin bottom left). Canvases draw in ascending sortingOrder; inside one,
// parents draw before children and siblings in order, so later siblings are on top.
//
// CanvasGroup: an alpha, an interactable switch and a raycast switch for a whole subtree
// (fading popups in and out, freezing a screen while it animates).
//
// In a prefab (a UI_ screen's root):
//   {"name": "UI_Lobby", "components": [
//      {"type": "RectTransform"},
//      {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0,
//       "sortingOrder": 10},
//      {"type": "CanvasGroup", "alpha": 1}],
//    "children": [...]}

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

class RectTransform;

class Canvas final : public Component {
    RAGSWING_COMPONENT(Canvas, Component)
public:
    Vector2 referenceResolution{720, 1280};  ///< canvas units the design is laid out in
    /// 0 matches the screen's width to the reference width, 1 the height, between blends
    /// (logarithmically, as the big engines do).
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;  ///< higher draws later (on top) and is hit first
    /// A root canvas that lays its children out above the bottom strip (the ad banner), so
    /// nothing of its screens hides behind it.
    bool keepClearOfBottomStrip = false;

    /// Screen pixels at the bottom of the screen held by a strip drawn above the screens (the ad
    /// service sets it while its banner shows; 0 without one).
    static float bottomStrip();
    static void SetBottomStrip(float pixels);

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas's size in canvas units (the screen divided by scaleFactor).
    Vector2 size() const;
    /// True when no Canvas sits above this one (only root canvases draw).
    bool isRootCanvas() const;

    /// Screen pixels per canvas unit for a screen and reference size.
    static float ScaleFor(Vector2 screenPixels, Vector2 reference, float match);
    /// The screen size canvases fit (pixels); follows Input::screenSize().
    static Vector2 screenSize();

    /// Places the canvas on the screen and lays out its subtree.
    void Layout();

    /// Root canvases that are switched on, in ascending sortingOrder (ties: first enabled first).
    static std::vector<Canvas*> ActiveRootCanvases();
    /// The same into `out` (cleared first), so a caller that keeps the list allocates nothing.
    static void GetActiveRootCanvases(std::vector<Canvas*>& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Canvas>& t);
};

class CanvasGroup final : public Component {
    RAGSWING_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;             ///< 0..1, multiplies every graphic's alpha below
    bool interactable = true;    ///< false: buttons and sliders below ignore touches
    bool blocksRaycasts = true;  ///< false: graphics below are not hit (touches go through)

    /// Product of the alphas of the groups on this object and above (clamped to 0..1).
    static float AlphaAbove(const Component* c);
    /// Whether every group on this object and above lets touches interact.
    static bool InteractableAbove(const Component* c);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

}  // namespace engine::ui
