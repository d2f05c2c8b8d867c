#pragma once
// RenderSystem: draws the live scene through OpenGL (3.3 core or ES 3.0) in the frame's render
// phase, after deferred destruction. Needs a current GL context (engine/platform/Window.h makes
// one); headless runs never create it, so nothing here touches GL without a window.
//
// Per frame: for each camera (Camera::allCameras, lowest depth first): the directional light's
// shadow map (only when the light asks for shadows), the clear colour, opaque renderers (sorted
// by material and mesh), the sky where nothing was drawn, dynamic renderers (blob shadows first,
// then particles, trails, dotted lines and labels back to front, batched by material), transparent
// meshes back to front, debug lines. Then the overlay passes (UI canvas, developer overlay) in
// ascending order, with Draw2D's batch flushed after each.
//
// GPU copies: a Mesh or Texture2D carries only a GpuHandle; the GL buffers and textures behind it
// live in this module's tables (RenderSystem.cpp), uploaded on first draw and refreshed when the
// asset's version moves. The tables serve one rendering thread.
//
// Shadows: BlobShadow components are the shadows to use in the game. The light's shadow map
// (Light::shadows = Soft or Hard) works too, but its extra depth pass roughly doubles the frame
// under software GL and does not fit a two-core frame (bench/render/results.csv).
//
//   engine::Window window;            // see engine/platform/Window.h
//   window.Create({});
//   auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
//   render->AddOverlayPass(100, [] { /* Draw2D calls */ });

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/image/Image.h"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int shadowCasters = 0;
    int triangles = 0;
    int culled = 0;
};

struct RenderSettingsDef {
    /// Shadow map side in texels (0 switches shadow maps off).
    int shadowMapSize = 1024;
};

class RenderSystem final : public RuntimeSystem {
public:
    explicit RenderSystem(const RenderSettingsDef& def = {});
    ~RenderSystem() override;

    int order() const override { return 1000; }
    void OnRender() override;
    void OnShutdown() override;

    /// Draws one frame now (OnRender calls this).
    void RenderFrame();
    /// Registers a pass drawn after the 3D view, in ascending `order` (UI ~100, developer overlay
    /// ~1000). Returns an id for RemoveOverlayPass.
    int AddOverlayPass(int order, std::function<void()> draw);
    void RemoveOverlayPass(int id);

    const RenderStats& lastFrameStats() const { return stats_; }
    /// True once shaders compiled; false (logged) when the context lacks what is needed.
    bool ready() const;
    /// "OpenGL ES 3.0 ..." or "3.3 (Core Profile) ..." of the current context.
    std::string glVersion() const;

    /// Reads the back buffer just drawn (pixels, bottom row first).
    static Image ReadPixels(int width, int height);
    /// The window calls this when it destroys its GL context: GPU objects are then forgotten, not
    /// deleted, and a render system still alive draws nothing more.
    static void OnContextDestroyed();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace engine
