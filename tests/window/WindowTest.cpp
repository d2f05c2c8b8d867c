// The real window under Xvfb and SDL's offscreen driver: the showcase draws the colours it should
// at chosen pixels, and the same frame drawn without X matches the windowed one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Paths.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/devtools/DevOverlay.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/runner/RunLoop.h"
#include "tests/window/Showcase.h"

namespace {

using engine::Image;

// Channels run 0..255 but are held as int, so the tests can sum three of them (up to 765) and
// print them as numbers; a uint8_t sent to a stream would come out as a character.
struct Rgb {
    int r, g, b;
};

// Turns a fraction into a pixel by truncating and reads only its colour, dropping alpha. At
// 540x960 the point 0.5, 0.97 is column 270, row 931 counted from the bottom. The picture must
// hold at least one pixel, since the clamp below needs an upper bound of 0 or more.
Rgb At(const Image& img, float fx, float fy) {
    // fx, fy: 0..1 from the bottom left.
    int x = std::clamp(int(fx * img.width), 0, img.width - 1);
    int y = std::clamp(int(fy * img.height), 0, img.height - 1);
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
}

/// Renders the showcase for `frames` frames in a fresh window and returns the last picture.
Image RenderShowcase(bool offscreen, int frames, const std::string& png,
                     const std::function<void()>& beforeLast = {}, bool gles = false) {
    // Declared outside the block that holds the runtime, so the scene and its systems are
    // destroyed first, while the window they draw to still exists.
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = offscreen;
    ws.gles = gles;
    ws.vsync = false;
    EXPECT_TRUE(window.Create(ws));
    // EXPECT_TRUE records a failure but carries on, and ASSERT_TRUE cannot be used in a function
    // that returns a value. The early return gives the caller an empty picture instead.
    if (!window.isOpen()) return {};
    Image shot;
    {
        engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
        auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
        EXPECT_TRUE(showcase::Load());
        for (int i = 0; i < frames; ++i) {
            window.PumpEvents();
            // The hook runs after the events are pumped and before the last Tick, so what it
            // changes is already in the frame that is captured.
            if (i == frames - 1 && beforeLast) beforeLast();
            // A fixed step rather than the real clock: two runs with the same frame count pass
            // through the same scene times, which the picture comparisons depend on.
            runtime.Tick(1.0f / 60);
            // The last frame is drawn but not presented, because the back buffer's content is no
            // longer defined after a swap. With 3 frames, only the first two are presented and the
            // third is read.
            if (i < frames - 1) window.Present();
        }
        EXPECT_TRUE(render->ready());
        // Makes sure an ES context was really obtained; otherwise the ES comparison could pass by
        // comparing desktop OpenGL with itself.
        if (gles) {
            EXPECT_NE(render->glVersion().find("OpenGL ES"), std::string::npos);
        }
        shot = engine::RenderSystem::ReadPixels(window.drawableWidth(), window.drawableHeight());
        window.SaveScreenshot(png);
        // Comes after both reads of the frame and before the window goes out of scope.
        render->OnShutdown();
    }
    // Waits until the block above has destroyed the runtime, so no live scene is using the assets,
    // and a second call in the same test does not start with those of the first window.
    engine::Resources::UnloadAll();
    return shot;
}

// Returns the folder without a trailing slash, so callers add "/name.png". An existing folder is
// no error, while one that cannot be made throws.
std::string OutDir() {
    std::string d = std::string(RAGSWING_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d;
}

// Thirty frames are half a second of scene time. The probes compare channels with loose margins
// instead of exact colours, so small shading differences do not fail the test.
TEST(WindowTest, ShowcaseShowsSkyGroundAndLitObjects) {
    Image img = RenderShowcase(false, 30, OutDir() + "/showcase_window.png");
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // Expected regions, as fractions of the picture from the bottom left.
    struct Probe {
        const char* what;
        float x, y;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*test)(Rgb);
    };
    const Probe probes[] = {
        {"sky near the top is blue", 0.5f, 0.97f,
         [](Rgb c) { return c.b > 200 && c.b > c.r + 30; }},
        {"ground in the foreground is green", 0.5f, 0.06f,
         [](Rgb c) { return c.g > c.r && c.g > c.b && c.g > 120; }},
        {"the red cube is red", 0.14f, 0.45f, [](Rgb c) { return c.r > 150 && c.r > c.g + 60; }},
        {"the yellow sphere is yellow", 0.86f, 0.46f,
         [](Rgb c) { return c.r > 150 && c.g > 120 && c.b < c.g - 50; }},
        {"the blue capsule is blue", 0.35f, 0.56f,
         [](Rgb c) { return c.b > 150 && c.b > c.r + 60; }},
    };
    for (const Probe& p : probes) {
        Rgb c = At(img, p.x, p.y);
        EXPECT_TRUE(p.test(c)) << p.what << ": got " << c.r << "," << c.g << "," << c.b;
    }
    // The gem's shadow darkens the ground under it, compared with open ground at the same depth.
    Rgb shade = At(img, 0.5f, 0.318f), lit = At(img, 0.75f, 0.318f);
    // The sums cover three channels, so the margin of 60 asks for a shadow darker by more than 20
    // a channel on average. Both points lie on picture row 305.
    EXPECT_LT(shade.r + shade.g + shade.b + 60, lit.r + lit.g + lit.b)
        << "shadow " << shade.r << "," << shade.g << "," << shade.b << " lit " << lit.r << ","
        << lit.g << "," << lit.b;
}

TEST(WindowTest, SwitchingTheMainCameraOffRendersTheNextCamera) {
    // Of the three frames, two are drawn before the switch and the third after it, so the new
    // camera has to take over within a single frame.
    Image img = RenderShowcase(true, 3, OutDir() + "/showcase_second_camera.png", [] {
        engine::Scene* s = engine::Scene::Active();
        // The result is used directly, so the scene file must contain an active scene object of
        // this name.
        s->Find("Main Camera")->SetActive(false);
        // The second camera is found among inactive roots only by walking them.
        for (engine::GameObject* go : s->rootObjects())
            if (go->name() == "Second Camera") go->SetActive(true);
    });
    // RenderShowcase gives an empty picture when the window did not open, and At cannot sample
    // one.
    ASSERT_FALSE(img.pixels.empty());
    // The second camera looks down from the side: ground (not the main view's sky) at the top,
    // the yellow sphere near the bottom.
    Rgb top = At(img, 0.5f, 0.97f), sphere = At(img, 0.65f, 0.28f);
    // The first test expects blue sky at this same point, so green leading here shows that the
    // other camera drew the frame.
    EXPECT_TRUE(top.g > top.r && top.g > top.b) << top.r << "," << top.g << "," << top.b;
    EXPECT_TRUE(sphere.r > 150 && sphere.g > 120 && sphere.b < sphere.g - 50)
        << sphere.r << "," << sphere.g << "," << sphere.b;
}

// Both runs draw 10 frames with equal steps, so the scene is at the same moment in each and only
// the way the window is made differs.
TEST(WindowTest, OffscreenFrameMatchesTheWindowedOne) {
    Image windowed = RenderShowcase(false, 10, OutDir() + "/showcase_a.png");
    Image offscreen = RenderShowcase(true, 10, OutDir() + "/showcase_offscreen.png");
    // Equal sizes are required before the loop, which indexes both pixel arrays with one counter.
    ASSERT_EQ(windowed.width, offscreen.width);
    ASSERT_EQ(windowed.height, offscreen.height);
    size_t differing = 0;
    for (size_t i = 0; i < windowed.pixels.size(); ++i)
        if (std::abs(int(windowed.pixels[i]) - int(offscreen.pixels[i])) > 2) ++differing;
    // Every byte counts as a channel, alpha included. At 540x960 that is 2,073,600 channels, so at
    // most 2,072 may differ by more than 2.
    EXPECT_LT(differing, windowed.pixels.size() / 1000) << "channels differing: " << differing;
}

// Both pictures are drawn offscreen, which leaves the graphics API as the one setting that
// differs.
TEST(WindowTest, TheSameShadersDrawTheSameFrameOnOpenGLES3) {
    Image desktop = RenderShowcase(true, 10, OutDir() + "/showcase_b.png");
    Image es = RenderShowcase(true, 10, OutDir() + "/showcase_gles.png", {}, true);
    ASSERT_EQ(desktop.pixels.size(), es.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < es.pixels.size(); ++i)
        if (std::abs(int(desktop.pixels[i]) - int(es.pixels[i])) > 8) ++differing;
    // Looser than the windowed comparison in both ways: a channel may be off by 8 before it
    // counts, and at 540x960 up to 10,367 of them may count.
    EXPECT_LT(differing, es.pixels.size() / 200) << "channels differing: " << differing;
}

}  // namespace

namespace {

TEST(WindowInput, RealMouseClicksArriveAsFingerZeroWithTheOriginBottomLeft) {
    // system returns nonzero when the shell cannot find xdotool. The test is then skipped, not
    // failed, as it also is when DISPLAY is unset.
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs an X display and xdotool";
    engine::Window window;
    engine::WindowSettings ws;
    ws.vsync = false;
    ASSERT_TRUE(window.Create(ws));
    // xdotool sends its events through the X server, so a window opened on another SDL driver
    // would never receive them.
    ASSERT_EQ(window.driver(), "x11");
    engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
    runtime.EmplaceSystem<engine::InputSystem>();
    // Input is static and shared by the tests in this process, so touches left by an earlier one
    // are dropped first.
    engine::Input::Reset();
    // Other window tests may run beside this one: keep this window on top for xdotool.
    SDL_RaiseWindow(static_cast<SDL_Window*>(window.sdlWindow()));
    // Several rounds give the X server time to map and raise the window before the first click is
    // aimed at it.
    for (int i = 0; i < 5; ++i) window.PumpEvents(), window.Present();
    // The window sits at 0,0 with no window manager: screen pixels are window pixels. Each step
    // waits for its touch phase before the next, so every phase shows in a frame of its own.
    struct Step {
        const char* xdotool;
        engine::TouchPhase phase;
        float x, y;  // expected pixels, origin bottom left
    };
    // xdotool counts y from the top and the engine from the bottom: in a window 960 high, 200
    // becomes 760 and 260 becomes 700. The release does not move the pointer, so it keeps the
    // position of the move.
    const Step steps[] = {
        {"xdotool mousemove 100 200 mousedown 1", engine::TouchPhase::Began, 100, 760},
        {"xdotool mousemove 150 260", engine::TouchPhase::Moved, 150, 700},
        {"xdotool mouseup 1", engine::TouchPhase::Ended, 150, 700}};
    for (const Step& s : steps) {
        ASSERT_EQ(std::system(s.xdotool), 0);
        const engine::TouchPoint* got = nullptr;
        // The match is copied because the touch list belongs to Input and changes with later
        // ticks; got then points at the copy and doubles as the found flag.
        engine::TouchPoint copy;
        // The click arrives through the X server at a time of its own, so this polls up to 50
        // times, at least half a second, and leaves on the first frame that shows the phase.
        for (int i = 0; i < 50 && !got; ++i) {
            SDL_Delay(10);
            window.PumpEvents();
            runtime.Tick(1.0f / 60);
            for (const engine::TouchPoint& t : engine::Input::touches())
                if (t.phase == s.phase) copy = t, got = &copy;
        }
        ASSERT_NE(got, nullptr) << s.xdotool;
        EXPECT_EQ(got->fingerId, 0) << s.xdotool;
        EXPECT_NEAR(got->position.x, s.x, 1) << s.xdotool;
        // The tolerance of 1 covers how rows are counted when y is flipped: row 200 from the top
        // is 760 by subtraction from 960, but 759 when the rows are numbered from 0.
        EXPECT_NEAR(got->position.y, s.y, 1) << s.xdotool;
    }
}

}  // namespace

namespace {

TEST(Draw2DOverlay, QuadsTexturesAndClipsLandOnTheRightPixels) {
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    ASSERT_TRUE(window.Create(ws));
    engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
    auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
    // A 2x1 RGBA texture (red, blue) drawn with point sampling, a 1x1 coverage texture at half.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    // Drawn 100 pixels wide from x 10, the red texel covers x 10..60 and the blue one 60..110.
    // Point sampling keeps a hard edge between them.
    auto sprite = engine::Texture2D::FromPixels(2, 1, engine::TextureFormat::RGBA8, rgba);
    sprite->filterMode = engine::FilterMode::Point;
    const uint8_t half[] = {128};
    auto glyphs = engine::Texture2D::FromPixels(1, 1, engine::TextureFormat::Alpha8, half);
    // The callback runs inside the Tick below, not here. It captures by reference, so both
    // textures must stay alive until that frame is drawn.
    render->AddOverlayPass(100, [&] {
        using engine::Draw2D;
        Draw2D::Quad({0, 0, 540, 960}, engine::Color::black);  // no camera: over a black clear
        Draw2D::Quad({10, 10, 100, 50}, engine::Color::white, sprite.get());
        // Coverage 128 of 255 acts as alpha: green 255 over the black quad gives 255 * 128 / 255 =
        // 128, which the probe at 225, 30 expects.
        Draw2D::Quad({200, 10, 50, 50}, engine::Color(0, 1, 0, 1), glyphs.get());
        Draw2D::PushClip({300, 0, 20, 960});
        Draw2D::Quad({250, 100, 200, 100}, engine::Color::white);  // only x 300..320 shows
        Draw2D::PopClip();
    });
    runtime.Tick(1.0f / 60);
    // Read straight after the Tick with no Present between, while the drawn frame is still in the
    // buffer.
    Image img = engine::RenderSystem::ReadPixels(window.drawableWidth(), window.drawableHeight());
    struct Probe {
        int x, y;  // pixels, origin bottom left
        Rgb expected;
        const char* what;
    };
    // The points at x 290 and 330 lie inside the last quad, which spans 250..450, so only the clip
    // can leave them black. The low y values also check the origin: measured from the top, the
    // quads would miss these points.
    const Probe probes[] = {
        {30, 30, {255, 0, 0}, "left texel of the sprite"},
        {90, 30, {0, 0, 255}, "right texel of the sprite"},
        {225, 30, {0, 128, 0}, "coverage texture is alpha, colour from the quad"},
        {310, 150, {255, 255, 255}, "inside the clip"},
        {290, 150, {0, 0, 0}, "left of the clip"},
        {330, 150, {0, 0, 0}, "right of the clip"},
        {5, 5, {0, 0, 0}, "outside every quad"},
    };
    for (const Probe& p : probes) {
        // Unlike the file's own At helper, this takes pixel coordinates as they are, so the probes
        // must lie inside the picture.
        const uint8_t* px = img.At(p.x, p.y);
        EXPECT_NEAR(px[0], p.expected.r, 3) << p.what;
        EXPECT_NEAR(px[1], p.expected.g, 3) << p.what;
        EXPECT_NEAR(px[2], p.expected.b, 3) << p.what;
    }
    // Four quads give four calls because each differs from the one before it in texture or in
    // clip, so no two can share a batch.
    EXPECT_EQ(render->lastFrameStats().drawCalls, 4) << "batched per texture and clip";
    render->OnShutdown();
}

}  // namespace

namespace {

// The GPU copies follow their assets: a mesh whose vertices moved (as a skinned pose does each
// frame) and a texture repainted at the same size both show their new state in the next frame,
// uploaded in place; a second mesh drawn meanwhile keeps its own buffers.
TEST(GpuCopies, MovedVerticesAndRepaintedPixelsShowInTheNextFrame) {
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    ASSERT_TRUE(window.Create(ws));
    using engine::Vector3;
    engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
    auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
    engine::GameObject* camGo = engine::GameObject::Create("Camera");
    // The camera stands back along negative z, facing the quads, which lie in the plane z = 0.
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;  // the view is 10 units high, 5.625 wide at 540x960
    // Clearing to plain black gives the probes for empty space an exact colour to expect.
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::black;
    // A quad on the left half, textured with one red texel, and a green one at the top.
    const uint8_t red[] = {255, 0, 0, 255};
    std::unique_ptr<engine::Texture2D> texel =
        engine::Texture2D::FromPixels(1, 1, engine::TextureFormat::RGBA8, red);
    // Unlit materials show the texel or colour unchanged, so the probes can expect pure red, green
    // and blue with no light in the scene.
    engine::Material textured(engine::ShaderKind::Unlit), plain(engine::ShaderKind::Unlit);
    textured.SetTexture(engine::Material::kMainTex, texel.get());
    plain.SetColor(engine::Material::kMainColor, engine::Color(0, 1, 0, 1));
    // The corners run bottom left, top left, top right, bottom right. Both triangles, 0 1 2 and 0
    // 2 3, go round the same way, so they face the same side.
    auto quad = [](float x0, float x1, float y0, float y1) {
        auto m = std::make_unique<engine::Mesh>();
        m->vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->submeshes = {{0, 1, 2, 0, 2, 3}};
        m->RecalculateNormals();
        m->MarkChanged();
        return m;
    };
    // The MeshFilter takes ownership of the mesh. The raw pointer returned lets the test edit it
    // later and is good only while that component keeps it.
    auto place = [](std::unique_ptr<engine::Mesh> mesh, engine::Material* mat) {
        engine::GameObject* go = engine::GameObject::Create("Quad");
        engine::Mesh* m = go->AddComponent<engine::MeshFilter>()->SetOwnedMesh(std::move(mesh));
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(mat);
        r->castShadows = false;
        return m;
    };
    engine::Mesh* moving = place(quad(-2.5f, -0.5f, -1, 1), &textured);
    place(quad(-1, 1, 3, 4.5f), &plain);
    auto frame = [&] {
        runtime.Tick(1.0f / 60);
        return engine::RenderSystem::ReadPixels(window.drawableWidth(), window.drawableHeight());
    };
    // This frame must be drawn before anything changes: it creates the GPU copies that the second
    // frame then has to bring up to date.
    Image before = frame();
    // Over to the right half, and painted blue.
    for (Vector3& v : moving->vertices) v.x += 3;
    // The vertices are edited directly in a public vector, which the mesh cannot notice by itself.
    // Only positions changed; the vertex count and the triangles are as before.
    moving->MarkVerticesMoved();
    const uint8_t blue[] = {0, 0, 255, 255};
    texel->SetPixels(0, 0, 1, 1, blue);
    Image after = frame();
    struct Probe {
        const Image* img;
        float fx, fy;  // 0..1 from the bottom left
        Rgb expected;
        const char* what;
    };
    // The view spans x -2.81..2.81, so 0.25 and 0.75 are x -1.41 and 1.41. The quad covers
    // -2.5..-0.5 at first and 0.5..2.5 after moving by 3, so each probe is inside it in just one
    // picture. Height 0.88 is y 3.8, within the green quad's 3..4.5.
    const Probe probes[] = {
        {&before, 0.25f, 0.5f, {255, 0, 0}, "the quad at first"},
        {&before, 0.75f, 0.5f, {0, 0, 0}, "nothing on the right at first"},
        {&after, 0.25f, 0.5f, {0, 0, 0}, "the quad has left its old place"},
        {&after, 0.75f, 0.5f, {0, 0, 255}, "moved and repainted"},
        {&after, 0.5f, 0.88f, {0, 255, 0}, "the other mesh untouched"},
    };
    for (const Probe& p : probes) {
        Rgb c = At(*p.img, p.fx, p.fy);
        EXPECT_NEAR(c.r, p.expected.r, 3) << p.what;
        EXPECT_NEAR(c.g, p.expected.g, 3) << p.what;
        EXPECT_NEAR(c.b, p.expected.b, 3) << p.what;
    }
    render->OnShutdown();
}

}  // namespace

namespace {

TEST(DeveloperOverlay, DrawsOverTheSceneOnlyWhenShown) {
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    ASSERT_TRUE(window.Create(ws));
    // Declared outside the block so that both pictures outlast the runtime and can be compared
    // after everything is torn down.
    Image hidden, shown;
    {
        engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
        auto* render = runtime.EmplaceSystem<engine::RenderSystem>();
        ASSERT_TRUE(showcase::Load());
        engine::DevOverlay overlay;
        // Needs the window and the render system to exist already; Uninstall below undoes it
        // before the render system shuts down.
        overlay.Install(window, *render);
        for (int i = 0; i < 3; ++i) window.PumpEvents(), runtime.Tick(1.0f / 60), window.Present();
        hidden = engine::RenderSystem::ReadPixels(540, 960);
        overlay.visible = true;
        for (int i = 0; i < 3; ++i) {
            window.PumpEvents();
            runtime.Tick(1.0f / 60);
            // The last frame stays unpresented so that both the read and the screenshot below see
            // it.
            if (i < 2) window.Present();
        }
        shown = engine::RenderSystem::ReadPixels(540, 960);
        window.SaveScreenshot(OutDir() + "/developer_overlay.png");
        overlay.Uninstall();
        render->OnShutdown();
    }
    engine::Resources::UnloadAll();
    // Its window sits at the top left: darker there than the sky it covers.
    Rgb a = At(hidden, 0.2f, 0.9f), b = At(shown, 0.2f, 0.9f);
    // The sum must fall by more than 150, an average of over 50 a channel, so a faint tint would
    // not pass as the overlay.
    EXPECT_GT(a.r + a.g + a.b, b.r + b.g + b.b + 150);
    Rgb farA = At(hidden, 0.9f, 0.1f), farB = At(shown, 0.9f, 0.1f);
    EXPECT_EQ(farA.r + farA.g + farA.b, farB.r + farB.g + farB.b)
        << "the rest of the view untouched";
}

}  // namespace

namespace {

TEST(RunLoop, RunsTheFramesAskedOffscreenAndWritesTheLastOneAsPng) {
    std::string png = OutDir() + "/run_loop.png";
    // A picture left by an earlier run would let the file checks below pass even if nothing were
    // written. Removing a file that is not there is no error.
    std::filesystem::remove(png);
    {
        engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
        // The test opens no window of its own: the scene is loaded first, and RunLoop makes the
        // window from the options.
        ASSERT_TRUE(showcase::Load());
        engine::RunOptions o;
        o.headless = false;
        o.window.offscreen = true;
        o.screenshotPath = png;
        o.maxFrames = 5;
        const engine::RunResult r = engine::RunLoop(runtime, o);
        EXPECT_EQ(r.ended, engine::RunEnd::FrameLimit);
        EXPECT_EQ(r.frames, 5);
        EXPECT_TRUE(r.screenshotWritten) << r.error;
        EXPECT_EQ(engine::Time::frameCount(), 5);
        // Five steps of 1/60 make about 0.083 s. The float comparison allows a few units of
        // rounding, since the time may be built up by repeated addition.
        EXPECT_FLOAT_EQ(engine::Time::time(), 5.0f / 60) << "offscreen frames step a fixed time";
    }
    engine::Resources::UnloadAll();
    // The picture is read back from disk and decoded, so the check covers the PNG itself and not
    // just the flag in the result.
    auto bytes = engine::Paths::ReadFile(png);
    ASSERT_TRUE(bytes.has_value());
    engine::DecodedImage d = engine::DecodeImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.image.width, 540);
    EXPECT_EQ(d.image.height, 960);
    // At counts rows from the bottom, so finding sky at 0.97 also shows that the picture was saved
    // and decoded the right way up.
    Rgb sky = At(d.image, 0.5f, 0.97f);
    EXPECT_GT(sky.b, 200) << "the picture is the drawn frame, not an empty buffer";
}

}  // namespace

namespace {

TEST(WindowInput, TouchFingersTakeTheLowestFreeIdsAndTouchMiceAreIgnored) {
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = true;
    ASSERT_TRUE(window.Create(ws));
    engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
    runtime.EmplaceSystem<engine::InputSystem>();
    engine::Input::Reset();
    // Queues a made-up touch event. SDL copies the event into its queue, so the local variable may
    // go; nothing reaches the engine until frame pumps the events.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 over the window, origin top left
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    // The lambda returns the touch list by value, so a list kept in t does not change with later
    // frames.
    auto frame = [&] {
        window.PumpEvents();
        runtime.Tick(1.0f / 60);
        return engine::Input::touches();
    };
    finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f);
    SDL_Event touchMouse{};  // what SDL makes of a touch for mouse-only programs
    touchMouse.type = SDL_MOUSEBUTTONDOWN;
    // This id is how SDL marks a mouse event made from a touch, and it is what tells this press
    // from a real click.
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    touchMouse.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&touchMouse);
    auto t = frame();
    ASSERT_EQ(t.size(), 1u) << "the synthesised mouse press is not a second touch";
    EXPECT_EQ(t[0].fingerId, 0);
    // The finger at 0.5, 0.25 from the top left of a 540x960 window is x 270 and y (1 - 0.25) *
    // 960 = 720 from the bottom.
    EXPECT_NEAR(t[0].position.x, 270, 0.5f);
    EXPECT_NEAR(t[0].position.y, 720, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f);
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    // SDL's own ids, 7001 and 42, are arbitrary; the engine hands out small ones, and 0 is still
    // held by the first finger.
    EXPECT_EQ(t[1].fingerId, 1);
    finger(SDL_FINGERUP, 7001, 0.5f, 0.25f);
    // Two frames are needed: a lifted finger is still listed as Ended in the first, and is gone,
    // with its id free, by the second.
    frame();
    frame();
    finger(SDL_FINGERDOWN, 9, 0.3f, 0.3f);
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    // The list keeps the order of arrival, not of ids: t[0] is still the finger holding id 1, and
    // the newcomer with id 0 comes after it.
    EXPECT_EQ(t[1].fingerId, 0) << "a lifted finger's id is free again";
    finger(SDL_FINGERMOTION, 555, 0.3f, 0.3f);  // never went down: ignored
    EXPECT_EQ(frame().size(), 2u);
}

}  // namespace

namespace {

TEST(WindowView, ALandscapeWindowPutsThePortraitViewBetweenBarsAndIgnoresPressesOnThem) {
    engine::Window window;
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.width = 960;
    ws.height = 540;
    ASSERT_TRUE(window.Create(ws));
    // 540 * 9 / 16 = 303.75: a view 304 pixels wide, centred.
    EXPECT_EQ(engine::Screen::width(), 304);
    EXPECT_EQ(engine::Screen::height(), 540);
    // The bars share what is left over: (960 - 304) / 2 = 328 pixels on each side.
    EXPECT_EQ(engine::Screen::viewX(), 328);
    // Input measures positions against the view, not the whole window, so its width must agree
    // with the screen's.
    EXPECT_EQ(engine::Input::screenSize().x, 304);
    engine::Runtime runtime(engine::RuntimeSettings{.headless = false});
    runtime.EmplaceSystem<engine::InputSystem>();
    engine::Input::Reset();
    // The event is zeroed first, so its mouse id is not the one SDL uses for touches and the press
    // counts as a real click.
    auto mouse = [](Uint32 type, int x, int y) {  // window pixels, origin top left
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto frame = [&] {
        window.PumpEvents();
        runtime.Tick(1.0f / 60);
        return engine::Input::touches();
    };
    mouse(SDL_MOUSEBUTTONDOWN, 50, 270);  // the left bar
    EXPECT_TRUE(frame().empty()) << "a press on a bar is no touch";
    // The release must stay silent too: the press on the bar started no touch, so there is none to
    // end.
    mouse(SDL_MOUSEBUTTONUP, 50, 270);
    EXPECT_TRUE(frame().empty());
    mouse(SDL_MOUSEBUTTONDOWN, 480, 270);  // the view's centre
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    // x is 480 - 328 = 152 inside the view. For y, row 270 from the top of 540 rows numbered from
    // 0 is 540 - 1 - 270 = 269 from the bottom.
    EXPECT_NEAR(t[0].position.x, 152, 0.5f) << "in the view's pixels";
    EXPECT_NEAR(t[0].position.y, 269, 0.5f);
    // The view ends at x 328 + 304 = 632, so 900 is well outside it. Were this release ignored
    // like a press there, the touch would stay held down.
    mouse(SDL_MOUSEBUTTONUP, 900, 270);  // released over the right bar: the touch still ends
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, engine::TouchPhase::Ended);
}

}  // namespace
