#pragma once
// A live scene with a root canvas on a chosen screen, and helpers that build UI elements in code.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::test {

struct RectDef {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 position{0, 0}, size{100, 100};
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({720, 1280});
        canvasObject_ = GameObject::Create("Canvas");
        canvas_ = canvasObject_->AddComponent<Canvas>();
        ui_ = runtime_.EmplaceSystem<CanvasSystem>();
        ui_->LayoutAll();
    }
    void TearDown() override { Input::SetScreenSize({540, 960}); }

    /// An element under `parent` (the canvas when null) laid out by `d`.
    RectTransform* Element(const char* name, const RectDef& d, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent ? parent : canvasObject_->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorMin(d.anchorMin);
        rt->SetAnchorMax(d.anchorMax);
        rt->SetPivot(d.pivot);
        rt->SetSizeDelta(d.size);
        rt->SetAnchoredPosition(d.position);
        return rt;
    }
    /// Bottom-left and top-right world corners (screen pixels).
    static std::pair<Vector2, Vector2> Corners(const RectTransform* rt) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        return {Vector2(c[0].x, c[0].y), Vector2(c[2].x, c[2].y)};
    }

    Runtime runtime_;
    GameObject* canvasObject_ = nullptr;
    Canvas* canvas_ = nullptr;
    CanvasSystem* ui_ = nullptr;
};

}  // namespace engine::ui::test
