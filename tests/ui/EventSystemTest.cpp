/*
 * Feeds made-up touches to the UI and checks which element is hit and how buttons and sliders
 * answer. Each test builds elements on the fixture's canvas, lays them out, and then raycasts or
 * sends Began, Moved and Ended in the order a finger would. The press or drag in progress lives in
 * the UI between those calls, so a sequence has to be ended before the next one begins. Points are
 * screen pixels with y growing upwards.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/ui/UiFixture.h"

namespace engine::ui::test {
namespace {

class EventSystemTest : public UiFixture {
protected:
    Image* Box(const char* name, const RectDef& d, Transform* parent = nullptr) {
        return Element(name, d, parent)->gameObject()->AddComponent<Image>();
    }
    // Gives a name even when nothing is hit, so a miss shows up as a readable mismatch instead of
    // a null dereference.
    std::string TopName(Vector2 p) {
        Graphic* g = ui_->RaycastTop(p);
        return g ? g->gameObject()->name() : "none";
    }
    // Each call passes a list holding this one finger; a gesture is built from several calls with
    // the same finger id.
    void Touch(int finger, TouchPhase phase, Vector2 p) {
        engine::TouchPoint t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = p;
        ui_->ProcessTouches({t});
    }
    // Equal points give Began and Ended alone. Different points add a single Moved that jumps
    // straight to the release point.
    void Tap(Vector2 down, Vector2 up) {
        Touch(0, TouchPhase::Began, down);
        if (!(down == up)) Touch(0, TouchPhase::Moved, up);
        Touch(0, TouchPhase::Ended, up);
    }
};

TEST_F(EventSystemTest, TheTopmostTargetInDrawOrderIsHit) {
    // Screen 720 x 1280 at scale 1; everything centred unless said.
    Image* back = Box("Back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Card spans 210..510 by 490..790 and Icon 310..410 by 590..690, so the screen centre (360,
    // 640) lies in Back, Card and Icon at once and only the order decides.
    Box("Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    Box("Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
        canvasObject_->transform()->Find("Card"));
    Box("Later", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 100}});
    Image* ghost = Box("Ghost", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {100, 100}});
    ghost->raycastTarget = false;
    RectTransform* hidden =
        Element("Hidden", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {100, 100}});
    hidden->gameObject()->AddComponent<Image>();
    hidden->gameObject()->SetActive(false);
    RectTransform* glass =
        Element("Glass", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {100, 100}});
    glass->gameObject()->AddComponent<Image>();
    glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;

    // A second canvas created later but sorted below the first one.
    GameObject* under = GameObject::Create("UnderCanvas");
    under->AddComponent<Canvas>()->sortingOrder = -1;
    GameObject* cover = GameObject::Create("Cover");
    cover->transform()->SetParent(under->transform(), false);
    // Larger than the screen, so that this canvas has something to hit at both points where Cover
    // is expected below.
    cover->AddComponent<RectTransform>()->SetSizeDelta({2000, 2000});
    cover->AddComponent<Image>();
    // Hit tests work on placed rects, so layout runs once everything, the second canvas included,
    // has been built.
    ui_->LayoutAll();

    const struct {
        Vector2 point;
        const char* top;
    } cases[] = {
        {{360, 640}, "Icon"},   // child over its parent
        {{460, 640}, "Later"},  // later sibling over the earlier one's area
        {{420, 760}, "Card"},   // the inactive element is not there
        {{260, 640}, "Card"},   // not a raycast target: the card under it
        {{360, 540}, "Card"},   // a group that lets touches through
        {{10, 10}, "Back"},
    };
    for (const auto& c : cases) EXPECT_EQ(TopName(c.point), c.top) << c.point.x << "," << c.point.y;

    back->raycastTarget = false;
    EXPECT_EQ(TopName({10, 10}), "Cover");  // the lower canvas only when nothing above is hit
    // No layout follows this change: the raycast has to see the new sorting order at once, and
    // Cover then wins even over Icon.
    under->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(TopName({360, 640}), "Cover");
}

TEST_F(EventSystemTest, PointerOverUiFollowsTheRaycastTargets) {
    Box("Button", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {200, 80}});
    ui_->LayoutAll();
    // Anchored to the bottom centre with its pivot on its lower edge, the box spans 260..460 by
    // 100..180, and (360, 140) is its middle.
    EXPECT_TRUE(Input::IsPointerOverUI(Vector2(360, 140)));
    EXPECT_FALSE(Input::IsPointerOverUI(Vector2(360, 640)));
}

TEST_F(EventSystemTest, AButtonClicksWhenReleasedOnItselfAndInteractable) {
    RectTransform* rt =
        Element("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    Image* image = rt->gameObject()->AddComponent<Image>();
    Button* button = rt->gameObject()->AddComponent<Button>();
    // Stretched over the whole button, 260..460 by 590..690, and drawn after it, the label is what
    // a press on the button hits first.
    RectTransform* label =
        Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, rt->transform());
    Image* labelImage = label->gameObject()->AddComponent<Image>();  // a child hit bubbles up
    Image* flag = Box("Flag", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    // The flag is a witness for calls bound by method name: a click drops its fill from 1 to 0.25,
    // while the lambda below counts the listeners added in code.
    ASSERT_TRUE(button->onClick.AddPersistentCall(flag, "SetFillAmount", 0.25f));
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ui_->LayoutAll();

    const Vector2 on(360, 640), onLabel(300, 620), off(360, 900);
    const struct {
        const char* what;
        Vector2 down, up;
        bool interactable, groupInteractable;
        int clicks;
    } cases[] = {
        {"tap", on, on, true, true, 1},
        {"tap on its child", onLabel, onLabel, true, true, 1},
        {"slide off before release", on, off, true, true, 0},
        {"press elsewhere, release on it", off, on, true, true, 0},
        {"not interactable", on, on, false, true, 0},
        {"in a group that is not interactable", on, on, true, false, 0},
    };
    // The group sits on the canvas object, an ancestor of the button, so its interactable flag has
    // to reach the button through the hierarchy.
    CanvasGroup* group = canvasObject_->AddComponent<CanvasGroup>();
    for (const auto& c : cases) {
        // Both witnesses are reset for each case; otherwise an earlier click would still show in a
        // case that expects none.
        clicks = 0;
        flag->SetFillAmount(1);
        button->SetInteractable(c.interactable);
        group->interactable = c.groupInteractable;
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_FLOAT_EQ(flag->fillAmount(), c.clicks ? 0.25f : 1.0f) << c.what << ": binding";
        EXPECT_FALSE(button->isPressed()) << c.what;
    }
    (void)labelImage;

    // Pressed tint while the finger is down on it; RemoveAllListeners keeps the prefab's binding.
    button->SetInteractable(true);
    group->interactable = true;
    Touch(0, TouchPhase::Began, on);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->tint, button->pressedColor);
    // Listeners are dropped between press and release, so the release still clicks: the counter
    // stays at 0 while the bound call sets the flag to 0.25.
    button->onClick.RemoveAllListeners();
    clicks = 0;
    flag->SetFillAmount(1);
    Touch(0, TouchPhase::Ended, on);
    EXPECT_EQ(image->tint, button->normalColor);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(flag->fillAmount(), 0.25f);
}

TEST_F(EventSystemTest, ASliderFollowsTheFingerAlongItsTrack) {
    // Track from x 160 to 560 (400 wide) at y 640; fill and handle as the showcase builds them.
    RectTransform* srt =
        Element("Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
    srt->gameObject()->AddComponent<Image>();
    Slider* slider = srt->gameObject()->AddComponent<Slider>();
    RectTransform* area = Element("Handle Slide Area",
                                  {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, srt->transform());
    RectTransform* handle =
        Element("Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}}, area->transform());
    RectTransform* fill =
        Element("Fill", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, srt->transform());
    slider->handleRect = handle;
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    ui_->LayoutAll();

    // The value is the finger's share of the track: (260 - 160) / 400 = 0.25, then (460 - 160) /
    // 400 = 0.75. At x 900 the share would be 1.85 and is held at 1.
    Touch(0, TouchPhase::Began, {260, 640});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    Touch(0, TouchPhase::Moved, {460, 700});  // off the track vertically still drags
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    Touch(0, TouchPhase::Moved, {900, 640});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // Lifting the finger where it already was leaves the value alone, so the list below holds
    // three events and not four.
    Touch(0, TouchPhase::Ended, {900, 640});
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    // The slider shows its value by moving anchors: the fill's right anchor and the handle's
    // anchor both sit at the value, here the far end of the track.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 1.0f);

    // 7 is held at 1, the value already set, so the count stays at three.
    slider->SetValue(7);  // clamped, and no event when nothing changes
    EXPECT_EQ(seen.size(), 3u);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // At value 0 the handle is centred on the track's left edge, x 160, so half of its 20 pixels
    // reach past the track.
    auto [bl, tr] = Corners(handle);
    EXPECT_NEAR((bl.x + tr.x) / 2, 160, 1e-3f);
}

}  // namespace
}  // namespace engine::ui::test
