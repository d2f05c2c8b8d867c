// ragswing-ui-viewer: shows a scene's UI canvas in a window, the mouse as finger 0.
//   ragswing-ui-viewer --scene assets/Scenes/UIShowcase.scene.json [--frames 120]
//                      [--screenshot shot.png] [--size 540x960]
// With --frames the run stops after that many frames (and writes the screenshot of the last one).

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/image/Image.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/CanvasSystem.h"
#include "tools/ui-viewer/UiWindowHost.h"

// Returns 2 for a malformed size and 1 when the window, the scene or the screenshot fails; option
// errors return the parser's own code.
int main(int argc, char** argv) {
    CLI::App app{"Shows a scene's UI canvas in a window"};
    std::string scene = "Scenes/UIShowcase.scene.json", screenshot, size = "540x960";
    int frames = 0;
    app.add_option("--scene", scene, "scene file (path, or below the assets folder)");
    app.add_option("--frames", frames, "stop after this many frames (0: when closed)");
    app.add_option("--screenshot", screenshot, "write the last frame as PNG");
    app.add_option("--size", size, "window size in pixels, WIDTHxHEIGHT");
    CLI11_PARSE(app, argc, argv);

    ragswing_tools::UiWindowSettings ws;
    // Both numbers must be read and be positive: "540" yields one number and "0x960" a zero width,
    // so both are refused.
    if (std::sscanf(size.c_str(), "%dx%d", &ws.width, &ws.height) != 2 || ws.width <= 0 ||
        ws.height <= 0) {
        std::fprintf(stderr, "--size must look like 540x960\n");
        return 2;
    }
    // Declared before the runtime, so it is destroyed after it: the GL context still exists while
    // the runtime's systems are torn down.
    ragswing_tools::UiWindowHost host;
    if (!host.Open(ws)) return 1;
    // Reading back each frame costs time, so it is done only when a screenshot is wanted.
    host.SetCaptureFrames(!screenshot.empty());
    engine::Log::Info("UI viewer: {}", host.glVersion());

    engine::RuntimeSettings rs;
    rs.headless = false;
    engine::Runtime runtime(rs);
    runtime.EmplaceSystem<engine::InputSystem>();
    auto* ui = runtime.EmplaceSystem<engine::ui::CanvasSystem>();
    engine::RegisterSceneLoaders();
    if (!engine::SceneLoader::Load(scene)) return 1;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Counting starts at 1, so --frames 3 plays frames 1, 2 and 3; 0 runs until the window is
    // closed.
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        if (!host.PumpEvents()) break;
        auto now = Clock::now();
        // A counted run uses a fixed step, so 120 frames are two seconds of game time on a machine
        // of any speed.
        float dt = frames ? 1.0f / 60 : std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Tick(dt);
        host.Present(ui->drawList());
        // The swap does not wait, so this pause keeps an open-ended run below about 83 frames a
        // second.
        if (!frames) std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }
    if (!screenshot.empty()) {
        std::string error;
        if (!engine::WritePng(screenshot, host.lastFrame(), &error)) {
            std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
