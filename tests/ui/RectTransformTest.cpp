/*
 * Checks where rect transforms land in screen pixels, from the canvas scale through anchors,
 * pivots and nesting to elements that are hidden or moved between parents. Expected places are
 * worked out by hand for a 720 x 1280 screen at scale 1, or for 540 x 960 at scale 0.75. Tests
 * that change the screen size lay everything out again before reading positions. Several tests
 * check both the world position and the anchored position, which have to stay in step.
 */
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/scene/PrefabLoader.h"
#include "tests/ui/UiFixture.h"

namespace engine::ui::test {
namespace {

using RectTransformTest = UiFixture;

TEST(CanvasScaleTest, ScalesTheReferenceResolutionToTheScreen) {
    const struct {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{720, 1280}, 0, 1},
        {{540, 960}, 0, 0.75f},
        {{1080, 1280}, 0, 1.5f},
        {{1080, 1280}, 1, 1},
        {{1440, 1280}, 0.5f, std::sqrt(2.0f)},
        {{540, 960}, 1, 0.75f},
        {{0, 960}, 0, 1},  // a minimised window keeps a sane scale
    };
    // Match 0 takes the width ratio and match 1 the height ratio; between them the blend is
    // geometric. For 1440 x 1280 the ratios are 2 and 1, so 0.5 gives the square root of 2 and not
    // 1.5.
    for (const auto& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {720, 1280}, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectInScreenPixels) {
    const struct {
        const char* what;
        RectDef def;
        Vector2 bottomLeft, topRight;  // pixels on a 720 x 1280 screen
    } cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {310, 615},
         {410, 665}},
        {"bottom left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20}, {110, 70}},
        {"top right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {610, 1210},
         {710, 1260}},
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {20, 20},
         {700, 1260}},
        {"stretched across, pivot at its bottom",
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 100}, {-100, 60}},
         {50, 740},
         {670, 800}},
        {"pivot at its bottom right",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50}},
         {260, 640},
         {360, 690}},
        {"stretched, pivot off centre, moved",
         {{0, 0}, {1, 0}, {0.25f, 0}, {10, 5}, {-20, 40}},
         {15, 5},
         {715, 45}},
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at its share of that span
    // plus the anchored position. In the last case the width is 720 - 20 = 700 and the pivot's x
    // is 0.25 x 720 + 10 = 190, so the left edge is 190 - 0.25 x 700 = 15.
    for (const auto& c : cases) {
        RectTransform* rt = Element(c.what, c.def);
        auto [bl, tr] = Corners(rt);
        EXPECT_NEAR(bl.x, c.bottomLeft.x, 1e-3f) << c.what;
        EXPECT_NEAR(bl.y, c.bottomLeft.y, 1e-3f) << c.what;
        EXPECT_NEAR(tr.x, c.topRight.x, 1e-3f) << c.what;
        EXPECT_NEAR(tr.y, c.topRight.y, 1e-3f) << c.what;
    }
}

TEST_F(RectTransformTest, NestedElementsFollowTheirParentsRectAndTheScreen) {
    RectTransform* panel = Element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    RectTransform* badge =
        Element("Badge", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 30}}, panel->transform());
    auto [bl, tr] = Corners(badge);
    EXPECT_NEAR(bl.x, 30, 1e-3f);    // panel's left edge 20 + 10
    EXPECT_NEAR(tr.y, 1250, 1e-3f);  // panel's top 1260 - 10

    // A smaller window: the same layout in 0.75 pixels per canvas unit, anchored position kept.
    Input::SetScreenSize({540, 960});
    ui_->LayoutAll();
    std::tie(bl, tr) = Corners(badge);
    EXPECT_NEAR(bl.x, 30 * 0.75f, 1e-3f);
    EXPECT_NEAR(tr.y, 1250 * 0.75f, 1e-3f);
    EXPECT_NEAR(tr.x - bl.x, 50 * 0.75f, 1e-3f);
    // Anchored positions are in canvas units, so this one stays the same while the badge's left
    // edge moves from 30 to 22.5 pixels.
    EXPECT_EQ(badge->anchoredPosition(), Vector2(10, -10));
}

TEST_F(RectTransformTest, WritingTheWorldPositionMovesTheElementAndItStaysThere) {
    RectTransform* rt = Element("Coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 40}});
    rt->transform()->SetPosition({300, 500, 0});
    // Layout places elements from their anchored position, so the element stays put only if the
    // world write was carried over into it.
    ui_->LayoutAll();
    EXPECT_EQ(Vector2(rt->transform()->position()), Vector2(300, 500));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(300, 500));  // anchored at the bottom left corner
    rt->SetAnchoredPosition({10, 20});
    // Read without a layout in between: setting the anchored position has to move the transform at
    // once.
    EXPECT_EQ(Vector2(rt->transform()->position()), Vector2(10, 20));
}

TEST_F(RectTransformTest, AHiddenElementIsLaidOutWhereItWouldShow) {
    // A screen whose button is loaded hidden and never shown: its place is still known.
    auto asset = PrefabLoader::LoadText(R"({"name": "Screen", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "AdNext", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
         "anchoredPosition": [-100, 60], "sizeDelta": [100, 40]}]}]})",
                                        "screen.prefab.json");
    ASSERT_TRUE(asset);
    GameObject* screen = Instantiate(asset->root(), canvasObject_->transform());
    // The size changes after the screen was instantiated, so the hidden button's place has to come
    // from the layout that follows, although it is inactive.
    Input::SetScreenSize({540, 960});
    ui_->LayoutAll();
    Transform* hidden = screen->transform()->Find("AdNext");
    ASSERT_FALSE(hidden->gameObject()->activeInHierarchy());
    // Anchored to the bottom right at scale 0.75: 540 - 100 x 0.75 = 465 and 60 x 0.75 = 45.
    EXPECT_EQ(Vector2(hidden->position()), Vector2(465, 45));
}

TEST_F(RectTransformTest, AnElementKeepsItsWorldPlaceWhenMovedOutOfTheCanvasAndBack) {
    // A pooled fly-coin: parked under a plain object between uses, flown on the canvas.
    GameObject* pool = GameObject::Create("Pool");
    pool->transform()->SetPosition({1000, 1000, 0});
    RectTransform* coin =
        Element("Coin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -40}, {40, 40}});
    Vector3 onCanvas = coin->transform()->position();
    EXPECT_EQ(Vector2(onCanvas), Vector2(410, 600));

    // The true argument keeps the world position. The coin now has no parent rect to be anchored
    // in, so the layout that follows must leave it at (410, 600).
    coin->transform()->SetParent(pool->transform(), true);
    ui_->LayoutAll();
    EXPECT_EQ(Vector2(coin->transform()->position()), Vector2(onCanvas));
    EXPECT_EQ(coin->parentRect(), nullptr);
    // The pool moves 100 to the left, which takes the coin from x 410 to 310.
    pool->transform()->SetPosition({900, 1000, 0});  // it rides along with the plain parent
    ui_->LayoutAll();
    EXPECT_EQ(Vector2(coin->transform()->position()), Vector2(310, 600));

    coin->transform()->SetParent(canvasObject_->transform(), true);
    ui_->LayoutAll();
    EXPECT_EQ(Vector2(coin->transform()->position()), Vector2(310, 600));
    // The anchored position is worked out anew from the kept world place: 310 - 360 = -50 and 600
    // - 640 = -40. The old (50, -40) would make the coin jump back at the next layout.
    EXPECT_EQ(coin->anchoredPosition(), Vector2(-50, -40));
    // Zero puts the coin on its anchor, the screen centre, which shows that it is anchored to the
    // canvas again.
    coin->SetAnchoredPosition({0, 0});
    EXPECT_EQ(Vector2(coin->transform()->position()), Vector2(360, 640));
}

}  // namespace
}  // namespace engine::ui::test
