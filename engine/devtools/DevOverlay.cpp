/*
 * Draws a developer window over the game with Dear ImGui and edits live objects through it.
 * Install creates the ImGui context, sets the window's event callbacks and adds an overlay pass.
 * That pass calls Draw, which rebuilds the window on each visible frame: statistics, then Tree,
 * then Inspector, which passes the components other than the transform to Fields. A click in Tree
 * sets `selected`, which Inspector uses later in the same frame. Uninstall undoes Install and also
 * runs from the destructor, so an installed overlay needs its window and render system to be alive
 * until then.
 */
#include "engine/devtools/DevOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// Contexts for editing one field through its codec (no file, no references).
struct NoReadContext final : ReadContext {
    void Error(std::string_view) override {}
    void PushField(std::string_view) override {}
    void PopField() override {}
    // Drops the request, so a reference would stay unresolved; Fields reads only Int and Enum
    // values through this context.
    void RequestRef(std::string, std::function<bool(GameObject*)>) override {}
};
struct NoWriteContext final : WriteContext {
    std::optional<std::string> PathOf(const Object*) override { return std::nullopt; }
};
ReadContext& NoRead() {
    static NoReadContext c;
    return c;
}
WriteContext& NoWrite() {
    static NoWriteContext c;
    return c;
}
}  // namespace

struct DevOverlay::Impl {
    DevOverlay* owner = nullptr;
    Window* window = nullptr;
    RenderSystem* render = nullptr;
    int passId = 0;
    // Doubles as the installed flag: `window`, `render` and `passId` are meaningful only while
    // this is non-null.
    ImGuiContext* ctx = nullptr;
    Ref<GameObject> selected;
    float frameMs = 0;

    void Draw();
    void Tree(GameObject* go);
    void Inspector(GameObject* go);
    void Fields(Component* c);
};

DevOverlay::DevOverlay() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}
DevOverlay::~DevOverlay() {
    Uninstall();
}

void DevOverlay::Install(Window& window, RenderSystem& render) {
    Impl& d = *impl_;
    // A second call while installed changes nothing, even with another window.
    if (d.ctx) return;
    d.window = &window;
    d.render = &render;
    IMGUI_CHECKVERSION();
    d.ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.sdlWindow()), window.glContext());
    // glGetString needs a current GL context and may return null, hence the check on `v`. A
    // version text such as "OpenGL ES 3.0" selects the ES shader header, anything else the desktop
    // one.
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ImGui_ImplOpenGL3_Init(v && std::strstr(v, "OpenGL ES") ? "#version 300 es"
                                                            : "#version 330 core");
    window.onEvent = [this](const SDL_Event& e) {
        // ImGui sees events even while hidden, so its mouse and key state is current when the
        // overlay appears.
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (!visible) return false;
        ImGuiIO& io = ImGui::GetIO();
        bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                     e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
        bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
        if (keys && e.type == SDL_KEYDOWN &&
            (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_BACKQUOTE))
            return false;  // the toggle always reaches the window
        // True keeps the event from the game: a click over the ImGui window or typing in one of
        // its text boxes.
        return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
    };
    window.onKey = [this](int32_t key) {
        if (key == SDLK_F1 || key == SDLK_BACKQUOTE) visible = !visible;
    };
    // `d` refers to the heap-allocated Impl, which stays valid until the destructor has run
    // Uninstall and removed this pass.
    d.passId = render.AddOverlayPass(1000, [&d] { d.Draw(); });
}

void DevOverlay::Uninstall() {
    Impl& d = *impl_;
    if (!d.ctx) return;
    // The pass and callbacks go first, so nothing can call into ImGui once its backends shut down.
    // The backends go before the context because they keep their data in it.
    d.render->RemoveOverlayPass(d.passId);
    d.window->onEvent = nullptr;
    d.window->onKey = nullptr;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(d.ctx);
    // Lets Install run again and makes a repeated Uninstall return early.
    d.ctx = nullptr;
}

void DevOverlay::Impl::Draw() {
    // A running average: each frame moves it a tenth of the way to the new time. From 0 with
    // steady 20 ms frames it reads 2, 3.8, 5.42 and so on. It is updated before the visibility
    // test so the figure has already settled when the overlay opens.
    frameMs = frameMs * 0.9f + Time::unscaledDeltaTime() * 1000 * 0.1f;
    if (!owner->visible) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({320, 420}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer")) {
        const RenderStats& s = render->lastFrameStats();
        ImGui::Text("frame %.2f ms (%.0f fps)", frameMs, frameMs > 0 ? 1000 / frameMs : 0);
        ImGui::Text("draw calls %d, triangles %d, culled %d", s.drawCalls, s.triangles, s.culled);
        bool debugLines = DebugDraw::enabled();
        if (ImGui::Checkbox("Physics debug draw", &debugLines)) DebugDraw::SetEnabled(debugLines);
        ImGui::Separator();
        if (Scene* scene = Scene::Active())
            if (ImGui::BeginChild("tree", {0, 160}, true)) {
                for (GameObject* go : scene->rootObjects()) Tree(go);
                ImGui::EndChild();
            }
        if (GameObject* go = selected.get()) Inspector(go);
    }
    // ImGui requires End after Begin even when Begin returns false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::Impl::Tree(GameObject* go) {
    // With this flag a click on the label selects the object without also unfolding it.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (go->transform()->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.get() == go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, {0.5f, 0.5f, 0.5f, 1});
    // The object's address is the ImGui id, so siblings with equal names keep separate open
    // states. The name goes through "%s" because it could contain a percent sign.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(go), flags, "%s", go->name().c_str());
    if (!go->activeInHierarchy()) ImGui::PopStyleColor();
    // Refers to the last item submitted, so it must come before the children are drawn.
    if (ImGui::IsItemClicked()) selected = go;
    if (open) {
        for (Transform* c : go->transform()->children()) Tree(c->gameObject());
        ImGui::TreePop();
    }
}

void DevOverlay::Impl::Inspector(GameObject* go) {
    ImGui::Separator();
    // Fields take what the labels leave, so the longest label ("backgroundColor") shows whole
    // however narrow the window is.
    float label = ImGui::CalcTextSize("position").x;
    for (Component* c : go->components())
        for (const FieldInfo& f : c->GetType().fields)
            label = std::max(label, ImGui::CalcTextSize(f.name.c_str()).x);
    // A negative width means "up to this far from the right edge": a 110 pixel label with 4 pixels
    // of spacing gives -114, leaving 114 pixels for the text.
    ImGui::PushItemWidth(-(label + ImGui::GetStyle().ItemInnerSpacing.x));
    bool active = go->activeSelf();
    if (ImGui::Checkbox(go->name().c_str(), &active)) go->SetActive(active);
    ImGui::Text("tag %s, layer %d", go->tag().c_str(), go->layer());
    Transform* t = go->transform();
    // These are copies, written back through the setters only on an edit, because the transform
    // caches world values that depend on them. Angles are read afresh each frame in [0, 360), so
    // -10 degrees about one axis comes back as 350.
    Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t->SetLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t->SetLocalEulerAngles(e);
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t->SetLocalScale(s);
    for (Component* c : go->components()) {
        // The pose is already drawn above, and Transform reflects no fields.
        if (c == t) continue;
        // Widgets are identified by label, and "enabled" repeats for each component; the pointer
        // keeps those ids apart.
        ImGui::PushID(c);
        if (ImGui::CollapsingHeader(c->GetType().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool en = c->enabled();
            if (ImGui::Checkbox("enabled", &en)) c->SetEnabled(en);
            Fields(c);
        }
        ImGui::PopID();
    }
    ImGui::PopItemWidth();
}

void DevOverlay::Impl::Fields(Component* c) {
    for (const FieldInfo& f : c->GetType().fields) {
        // `access` expects the Component pointer itself as owner, so `c` must not be cast to its
        // derived type first.
        void* p = f.access(static_cast<void*>(c));
        const char* n = f.name.c_str();
        switch (f.kind) {
            case FieldKind::Bool:
                // This and the other direct cases let ImGui write straight into the field's
                // storage; no setter of the component runs.
                ImGui::Checkbox(n, static_cast<bool*>(p));
                break;
            case FieldKind::Float:
                ImGui::DragFloat(n, static_cast<float*>(p), 0.01f);
                break;
            case FieldKind::Int: {
                // Integers come in several widths: edited through the field's own codec.
                nlohmann::json j;
                f.ops.write(p, j, NoWrite());
                long long v = j.is_number_integer() ? j.get<long long>() : 0;
                // The codec stores the value only after an edit, so merely showing a field never
                // writes to it.
                if (ImGui::DragScalar(n, ImGuiDataType_S64, &v))
                    f.ops.read(p, nlohmann::json(v), NoRead());
                break;
            }
            case FieldKind::Vector2:
                ImGui::DragFloat2(n, static_cast<float*>(p), 0.01f);
                break;
            case FieldKind::Vector3:
                ImGui::DragFloat3(n, static_cast<float*>(p), 0.01f);
                break;
            case FieldKind::Vector4:
                ImGui::DragFloat4(n, static_cast<float*>(p), 0.01f);
                break;
            case FieldKind::Color:
                // The cast treats the color as four consecutive floats, as the vector cases do
                // with their components.
                ImGui::ColorEdit4(n, static_cast<float*>(p));
                break;
            case FieldKind::String: {
                auto* str = static_cast<std::string*>(p);
                char buf[256];
                std::snprintf(buf, sizeof buf, "%s", str->c_str());
                if (ImGui::InputText(n, buf, sizeof buf)) *str = buf;
                break;
            }
            case FieldKind::Enum:
                if (f.enumInfo) {
                    nlohmann::json j;
                    f.ops.write(p, j, NoWrite());
                    // The codec writes an enum as its name; "?" stands in when it yields something
                    // other than a string.
                    std::string cur = j.is_string() ? j.get<std::string>() : "?";
                    if (ImGui::BeginCombo(n, cur.c_str())) {
                        for (const auto& [value, name] : f.enumInfo->values)
                            if (ImGui::Selectable(name.c_str(), name == cur))
                                f.ops.read(p, nlohmann::json(name), NoRead());
                        ImGui::EndCombo();
                    }
                }
                break;
            default:
                // Double, Quaternion, ObjectRef, List, Struct, Curve, Event and Custom fields are
                // shown by name and type only.
                ImGui::TextDisabled("%s (%s)", n, f.typeName.c_str());
                break;
        }
    }
}

}  // namespace engine
