#pragma once
// Draws the UI canvas through the renderer's 2D pass, over the 3D view: an overlay pass (order
// 100, under the developer overlay) that hands the canvas system's draw list to Draw2D, with a
// Texture2D kept in step with each canvas texture (sprites, glyph atlas pages, video frames).
//
//   auto* ui = runtime.EmplaceSystem<engine::ui::CanvasSystem>();
//   auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
//   engine::ui::CanvasOverlay overlay;
//   overlay.Install(*render, *ui);        // Uninstall before the render system goes

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/ui/DrawList.h"

namespace engine {
class RenderSystem;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class CanvasSystem;

class CanvasOverlay {
public:
    CanvasOverlay();
    ~CanvasOverlay();
    CanvasOverlay(const CanvasOverlay&) = delete;
    CanvasOverlay& operator=(const CanvasOverlay&) = delete;

    static constexpr int kPassOrder = 100;

    void Install(RenderSystem& render, CanvasSystem& canvas);
    void Uninstall();
    /// Submits a draw list to Draw2D (the overlay pass calls it each frame).
    void Submit(const UiDrawList& list);

private:
    struct Mirror {
        std::unique_ptr<Texture2D> texture;
        uint64_t version = 0;
        uint64_t lastFrame = 0;
    };
    const Texture2D* MirrorOf(const CanvasTexture* t);
    std::unordered_map<uint64_t, Mirror> mirrors_;
    std::vector<Vertex2D> verts_;  ///< one command's vertices on their way to Draw2D
    std::vector<uint16_t> idx_;
    uint64_t frame_ = 0;
    RenderSystem* render_ = nullptr;
    int passId_ = -1;
};

}  // namespace engine::ui
