/*
 * Owns the window for the whole run and drives it: each pass pumps events, ticks the runtime,
 * takes any last-frame screenshot and presents, until a quit, a closed window or the frame limit.
 * Teardown follows while the window still exists.
 */
#include "engine/platform/RunWindowed.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/devtools/DevOverlay.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int RunWindowed(Runtime& runtime, const RunWindowedOptions& o) {
    Window window;
    if (!window.Create(o.window)) return 1;
    RenderSystem* render = runtime.GetSystem<RenderSystem>();
    if (!render) render = runtime.EmplaceSystem<RenderSystem>();
    DevOverlay overlay;
    if (o.devOverlay) overlay.Install(window, *render);
    const bool fixedClock = window.isOffscreen();
    // A target rate of zero or less falls back to 1/60 s.
    const float fixedDt =
        1.0f / float(Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60);
    int frames = 0;
    // Discards the time since Create, so the first tick does not count setup as game time.
    window.FrameDeltaSeconds();
    bool drewLast = false;
    while (!Application::quitRequested()) {
        if (!window.PumpEvents()) break;
        float dt = fixedClock ? fixedDt : window.FrameDeltaSeconds();
        runtime.Tick(dt);
        ++frames;
        bool last = o.maxFrames > 0 && frames >= o.maxFrames;
        // Taken before Present, since a swap leaves the back buffer's contents undefined.
        if (last && !o.screenshotPath.empty()) {
            window.SaveScreenshot(o.screenshotPath);
            drewLast = true;
        }
        window.Present();
        if (last) break;
    }
    if (!o.screenshotPath.empty() && !drewLast) {
        // Closed or quit mid-run: draw the final state once more for the picture.
        render->RenderFrame();
        window.SaveScreenshot(o.screenshotPath);
    }
    overlay.Uninstall();
    runtime.RemoveSystem(render);
    render->OnShutdown();
    Application::NotifyQuitting();
    return 0;
}

}  // namespace engine
