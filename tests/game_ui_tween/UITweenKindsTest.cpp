// What each tween shows: the counted number (where a new count starts, hiding mid-count, halves to
// even), the fill with its percentage, the local position and rotation; placed from prefab JSON
// as the screens place them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_TweenNumberText.h"
#include "game/ui/UI_Tween_Fillamount.h"
#include "game/ui/UI_Tween_Position.h"
#include "game/ui/UI_Tween_Rotation.h"
#include "tests/base/LogCapture.h"
#include "tests/game_ui_tween/TweenRig.h"

using namespace engine;
using namespace tween_test;

namespace {

// A counter label, a silhouette with its percentage, and an item that flies and turns: each
// tween takes a pass of 16 frames (0.25 s) along the straight curve.
constexpr const char* kPrefab = R"({"name": "Tweens", "children": [
  {"name": "Coin", "components": [
     {"type": "Text", "text": "0"},
     {"type": "UI_TweenNumberText", "animationTime": 0.25,
      "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}, "targetText": {"ref": "Coin"}}]},
  {"name": "Silhouette", "components": [
     {"type": "Image", "imageType": "Filled", "fillMethod": "Vertical"},
     {"type": "UI_Tween_Fillamount", "animationTime": 0.25,
      "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
      "target": {"ref": "Silhouette"}, "text": {"ref": "Silhouette/Percent"}}],
   "children": [{"name": "Percent", "components": [{"type": "Text", "text": ""}]}]},
  {"name": "Item", "components": [
     {"type": "UI_Tween_Position", "delay": 0.125, "tweenType": "PingPong", "animationTime": 0.25,
      "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
      "startPosition": [0, 0, 0], "endPosition": [0, 2, 4]},
     {"type": "UI_Tween_Rotation", "playStart": true, "tweenType": "Loop", "animationTime": 0.25,
      "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
      "startRotation": [0, 0, 0], "endRotation": [0, 350, 0]}]}]})";

// Rig is the base, so its Runtime exists before the constructor body instantiates the prefab. The
// pointers are borrowed from the objects under root and stay null if the prefab fails to load,
// which is why each test asserts one of them before using the rest.
struct Tweens : Rig {
    GameObject* root = nullptr;
    UI_TweenNumberText* number = nullptr;
    ui::Text* label = nullptr;
    UI_Tween_Fillamount* fill = nullptr;
    ui::Image* image = nullptr;
    ui::Text* percent = nullptr;
    UI_Tween_Position* position = nullptr;
    UI_Tween_Rotation* rotation = nullptr;
    // Shared by the number and the fill; a test plays just one of the two, so the total belongs to
    // that one.
    int callbacks = 0;

    Tweens() {
        auto asset = PrefabLoader::LoadText(kPrefab, "tweens.prefab.json");
        if (!asset) {
            // A constructor cannot use the fatal ASSERT macros, so the failure is recorded and the
            // null pointers let the test's own ASSERT_TRUE stop it.
            ADD_FAILURE() << "the tween prefab did not load";
            return;
        }
        root = Instantiate(asset->root());
        // The paths below are relative to root and spell the names in kPrefab, so renaming an
        // object there means changing its path here.
        Transform* t = root->transform();
        number = t->Find("Coin")->gameObject()->GetComponent<UI_TweenNumberText>();
        label = t->Find("Coin")->gameObject()->GetComponent<ui::Text>();
        fill = t->Find("Silhouette")->gameObject()->GetComponent<UI_Tween_Fillamount>();
        image = t->Find("Silhouette")->gameObject()->GetComponent<ui::Image>();
        percent = t->Find("Silhouette/Percent")->gameObject()->GetComponent<ui::Text>();
        position = t->Find("Item")->gameObject()->GetComponent<UI_Tween_Position>();
        rotation = t->Find("Item")->gameObject()->GetComponent<UI_Tween_Rotation>();
        // Both lambdas hold this, so a Tweens has to stay where it was built; the tests keep it as
        // a local and never copy it.
        number->Callback = [this] { ++callbacks; };
        fill->Callback = [this] { ++callbacks; };
    }
    // The list must carry two int32_t values; a string in second place is refused, as a test below
    // shows.
    void Count(int32_t from, int32_t to) { number->Play({from, to}); }
};

// ==== The number ============================================================================

TEST(UITweenNumberText, CountsFromItsFirstStartToItsEndAndStopsThere) {
    Tweens s;
    ASSERT_TRUE(s.number);
    s.Count(20, 100);
    // Play itself writes the start, before a frame has run.
    EXPECT_EQ(s.label->text, "20");
    // Half of the 16-frame pass: 20 + 80 * 0.5 = 60. The nine frames after it go one past the end,
    // so the label must also hold there.
    s.Frames(8);
    EXPECT_EQ(s.label->text, "60");
    s.Frames(9);
    EXPECT_EQ(s.label->text, "100");
    EXPECT_EQ(s.number->cur, 100);
    EXPECT_EQ(s.callbacks, 1);
    EXPECT_FALSE(s.number->enabled());
}

// The first number of the list counts only when the label holds none. The second Play passes 500,
// unlike any number the other cases show, so a start wrongly taken from the list would be seen at
// once.
TEST(UITweenNumberText, ANewCountStartsFromTheNumberOnScreen) {
    const struct {
        const char* name;
        std::function<void(Tweens&)> before;  // after a first count 0 -> 100 was played
        const char* shownAtPlay;              // by the second Play({500, 200})
        const char* halfway;
    } cases[] = {
        {"interrupted mid-count: goes on from the counted number", [](Tweens& s) { s.Frames(4); },
         "25", "112"},  // halfway 25..200: 112.5
        {"a finished count: from its end", [](Tweens& s) { s.Frames(20); }, "100", "150"},
        {"the label set directly since: from the label",
         [](Tweens& s) {
             // Twenty frames outlast the pass of 16, so the first count is over and cannot write
             // over the label set next.
             s.Frames(20);
             s.label->text = "300";
         },
         "300", "250"},
        {"a label without a number: from the list",
         [](Tweens& s) {
             s.Frames(20);
             s.label->text = "";
         },
         "500", "350"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no label or running count carries over.
        Tweens s;
        ASSERT_TRUE(s.number);
        s.Count(0, 100);
        c.before(s);
        s.Count(500, 200);
        EXPECT_EQ(s.label->text, c.shownAtPlay);
        s.Frames(8);
        EXPECT_EQ(s.label->text, c.halfway);
        s.Frames(9);
        EXPECT_EQ(s.label->text, "200");
    }
}

TEST(UITweenNumberText, HiddenMidCountItShowsItsEndThenAndWhenShownAgain) {
    Tweens s;
    ASSERT_TRUE(s.number);
    s.Count(0, 100);
    s.Frames(4);
    ASSERT_EQ(s.label->text, "25");
    // Unlike the plain tween, which pauses while hidden, the number jumps to its end in this very
    // call.
    s.number->gameObject()->SetActive(false);
    EXPECT_EQ(s.label->text, "100");
    s.Frames(10);
    s.number->gameObject()->SetActive(true);
    EXPECT_EQ(s.label->text, "100");
    // A resumed pass would stand at frame 7 of 16 here and show 44.
    s.Frames(3);
    EXPECT_EQ(s.label->text, "100");  // no counting back from 25
    EXPECT_EQ(s.callbacks, 1);
    EXPECT_FALSE(s.number->play);
}

TEST(UITweenNumberText, APlayWithoutItsTwoNumbersStartsNothingAndSaysSo) {
    Tweens s;
    ASSERT_TRUE(s.number);
    test::LogCapture log(LogLevel::Warning);
    s.number->Play({});
    // The digits in the string are not converted: the type decides, and each refused Play logs one
    // error.
    s.number->Play({int32_t{5}, std::string("10")});
    // Longer than a whole pass, so a count that had started would have changed the label.
    s.Frames(20);
    EXPECT_EQ(s.label->text, "0");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"UI_TweenNumberText", "Coin"})) << log.AllText();
}

// The first four counts land on 2.5, 3.5, 1.5 and 2.5. The last end is 2^24 + 1, which a float
// cannot hold: a count worked out in float would show 16777216.
TEST(UITweenLabels, HalvesGoToTheEvenNeighbour) {
    const struct {
        int32_t from, to;
        float ratio;
        const char* number;
    } counts[] = {
        {0, 5, 0.5f, "2"},
        {0, 7, 0.5f, "4"},
        {0, 3, 0.5f, "2"},
        {10, 0, 0.75f, "2"},
        {0, 16777217, 1, "16777217"},  // past float's whole numbers
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.to);
        Tweens s;
        ASSERT_TRUE(s.number);
        s.Count(c.from, c.to);
        // Called directly, without a frame, so the ratio is exactly the one in the table.
        s.number->Process(c.ratio);
        EXPECT_EQ(s.label->text, c.number);
    }
    const struct {
        float fill;
        // The order of the arithmetic matters for 0.985f, which lies slightly above 0.985: 1 -
        // fill, scaled afterwards, is just under 1.5 and would show 1%, while fill * 100 in float
        // is 98.5 and leaves a true half, shown as 2%.
        const char* percent;
    } fills[] = {{0.975f, "2%"}, {0.965f, "4%"}, {0.985f, "2%"}, {0.7f, "30%"}};
    for (const auto& c : fills) {
        SCOPED_TRACE(c.fill);
        Tweens s;
        ASSERT_TRUE(s.fill);
        s.fill->SetFillamount(c.fill, 0);
        EXPECT_EQ(s.percent->text, c.percent) << "set";
        // The same value as the end this time: setting and processing must round alike.
        s.fill->SetFillamount(0, c.fill);
        s.fill->Process(1);
        EXPECT_EQ(s.percent->text, c.percent) << "processed";
    }
}

// ==== The fill ==============================================================================

TEST(UITweenFillamount, ShowsThePartNotFilledAndEndsWithinTheImagesRange) {
    // The text is 1 - fill, so 0.7 to 0.4 reads 30%, 45%, 60%. In the second case halfway is 0.45,
    // or 55%: the end of -0.1 is kept for the run, since cutting it to 0 first would give 50%.
    // Only what is shown is limited, to 100% and an empty image.
    const struct {
        float start, end;
        const char* atSet;
        const char* halfway;
        float endFill;
        const char* atEnd;
    } cases[] = {
        {0.7f, 0.4f, "30%", "45%", 0.4f, "60%"},
        {1.0f, -0.1f, "0%", "55%", 0, "100%"},  // a gauge past 100: the image ends empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        Tweens s;
        ASSERT_TRUE(s.fill);
        s.fill->SetFillamount(c.start, c.end);
        // The percentage is set before Play; the image's fill is checked only after it.
        EXPECT_EQ(s.percent->text, c.atSet);
        s.fill->Play();
        EXPECT_FLOAT_EQ(s.image->fillAmount(), c.start);
        s.Frames(8);
        EXPECT_EQ(s.percent->text, c.halfway);
        s.Frames(9);
        EXPECT_FLOAT_EQ(s.image->fillAmount(), c.endFill);
        EXPECT_EQ(s.percent->text, c.atEnd);
        EXPECT_EQ(s.callbacks, 1);
    }
}

// ==== Position and rotation =================================================================

TEST(UITweenTransform, PositionAndRotationRunInLocalSpaceTheLongWayRound) {
    Tweens s;
    ASSERT_TRUE(s.position);
    Transform* item = s.position->transform();
    // The rotation plays by itself; the position waits for Play and its delay.
    s.Frames(8);  // it starts before its first frame: eight frames are half a pass
    // Half of 350 degrees. The short way round would pass through 355 instead.
    EXPECT_NEAR(item->localEulerAngles().y, 175, 1e-3f);
    EXPECT_EQ(item->localPosition(), Vector3(0, 0, 0));

    // Moved well away first, so that Play putting it back at its start can be seen.
    item->SetLocalPosition({9, 9, 9});
    s.position->Play();
    EXPECT_EQ(item->localPosition(), Vector3(0, 0, 0)) << "Play puts it at its start";
    // The delay of 0.125 s is 8 frames; 12 of 16 frames then give 2 * 0.75 = 1.5 and 4 * 0.75 = 3.
    s.Frames(8 + 12);  // the delay, then three quarters of a pass
    EXPECT_NEAR(item->localPosition().y, 1.5f, 1e-4f);
    EXPECT_NEAR(item->localPosition().z, 3.0f, 1e-4f);
    // Four frames reach the end and four come back, so z is 3 again; a loop would be at 1 and a
    // single pass at 4.
    s.Frames(8);  // to the end and a quarter back
    EXPECT_NEAR(item->localPosition().z, 3.0f, 1e-4f);
    // A ping-pong has no last pass, so it stays enabled after turning back.
    EXPECT_TRUE(s.position->enabled());

    s.position->Process(1.5f);  // ratios past either end stay at that end
    EXPECT_EQ(item->localPosition(), Vector3(0, 2, 4));
    s.position->Process(-0.5f);
    EXPECT_EQ(item->localPosition(), Vector3(0, 0, 0));
}

}  // namespace
