#pragma once
// CanvasSystem: the UI's place in the frame. At the start of a frame (after input is read) it lays
// out every root canvas and hands this frame's touches to the UI: the topmost touch target under
// a finger, in draw order, takes it; the nearest button or slider on it or above it reacts
// (press, click on release over the same button, slider drag). In the render phase it builds the
// frame's draw list. It installs Input's pointer-over-UI test, so game code asks
// Input::IsPointerOverUI(touch) before treating a touch as a swing.
//
//   auto* ui = runtime.EmplaceSystem<engine::ui::CanvasSystem>();
//   // in a window: drawn over the 3D view through the renderer's 2D pass
//   engine::ui::CanvasOverlay overlay;       // engine/ui/render/CanvasOverlay.h
//   overlay.Install(*render, *ui);

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Button;
class Slider;

class CanvasSystem final : public RuntimeSystem {
public:
    CanvasSystem();
    ~CanvasSystem() override;

    int order() const override { return -40; }  // after the input system (-50)
    void OnFrameBegin() override;
    void OnRender() override;

    /// The running canvas system, or null.
    static CanvasSystem* Current();

    /// Touch targets under a screen point (pixels, origin bottom left), topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    /// The topmost touch target under the point, or null.
    Graphic* RaycastTop(Vector2 screenPoint);
    bool IsPointerOverUI(Vector2 screenPoint) { return RaycastTop(screenPoint) != nullptr; }

    /// Lays out every root canvas (the frame does it; tests call it after changing things).
    void LayoutAll();
    /// Gives touches to the UI as OnFrameBegin does.
    void ProcessTouches(const std::vector<TouchPoint>& touches);
    /// The frame's triangles (built in the render phase, or on demand).
    void BuildDrawList();
    const UiDrawList& drawList() const { return drawList_; }

private:
    struct Pointer {
        int finger;
        Ref<Button> button;
        Ref<Slider> slider;
        bool overButton = false;
    };
    Component* HandlerAt(Vector2 screenPoint);
    std::vector<Pointer> pointers_;
    UiDrawList drawList_;
    std::vector<Canvas*> roots_;  ///< the root canvases, kept between frames to reuse its storage
    CanvasSystem* previous_ = nullptr;
};

}  // namespace engine::ui
