// The breakable window: a pane of partsX × partsY cells breaks into two splinters per cell, built
// hidden in advance or at the break, each a light convex body on the splinter layer under the
// window. The break turns off that one layer's self-collision and nothing else; the splinters'
// life starts at the break; a layer that is not a dedicated one is refused with a log line, and a
// window turned about x or z says so once.

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/stage/BreakableWindow.h"
#include "tests/base/LogCapture.h"
#include "tests/stage_objects/StageObjectsFixture.h"

namespace stage_objects_test {
namespace {

// Builds a window in a small physics scene, breaks it by a player's hand or by a direct call to
// Break, and checks the splinters, the log and the layer collisions that result. Pane sets the
// window up before its first Step, which is when splinters built in advance appear; a test changes
// further fields before that Step too. The collision matrix is shared by the whole physics world,
// so it is compared as a full list from before and after the break. Tests that loop destroy their
// window at the end of each pass.
class WindowTest : public StageObjectsTest {
protected:
    /// A pane 4 wide and 3 tall at (0, 2, 0), a trigger with a look.
    BreakableWindow* Pane(bool preCalculate, int partsX = 5, int partsY = 5) {
        // The trigger is a unit square, 0.1 deep, and the scale on the next line stretches it to
        // the pane's 4 by 3.
        auto* window = WithTrigger<BreakableWindow>("Window", {0, 2, 0}, {1, 1, 0.1f});
        window->transform()->SetLocalScale({4, 3, 1});
        window->gameObject()->AddComponent<MeshFilter>();
        window->gameObject()->AddComponent<MeshRenderer>();
        window->preCalculate = preCalculate;
        window->partsX = partsX;
        window->partsY = partsY;
        return window;
    }
    // Looks the number up by name, so the tests hold wherever the project places that layer.
    static int SplinterLayer() { return LayerMask::NameToLayer(BreakableWindow::SPLINTER_LAYER); }
    /// Every pair of layers that collides now.
    static std::vector<std::pair<int, int>> Matrix() {
        // Starting b at a lists each pair once and includes a layer with itself, the very pair a
        // break removes. The order is fixed, so two lists can be compared directly.
        std::vector<std::pair<int, int>> pairs;
        for (int a = 0; a < 32; ++a)
            for (int b = a; b < 32; ++b)
                if (!Physics::GetIgnoreLayerCollision(a, b)) pairs.emplace_back(a, b);
        return pairs;
    }
};

TEST_F(WindowTest, ItBreaksIntoTwoSplintersPerCellOnTheSplinterLayerWhetherBuiltEarlyOrLate) {
    // Layer 0 belongs to the stage, so the splinters need a layer above it for the checks below to
    // mean anything.
    ASSERT_GT(SplinterLayer(), 0);
    for (const bool preCalculate : {true, false}) {
        SCOPED_TRACE(preCalculate ? "built in advance" : "built at the break");
        // 5 x 4 cells with two splinters each give the 40 expected below. Unequal counts also
        // reveal a mix-up of the two directions.
        BreakableWindow* window = Pane(preCalculate, 5, 4);
        Step();
        EXPECT_EQ(window->splinters.size(), preCalculate ? 40u : 0u);
        if (preCalculate) {
            EXPECT_FALSE(window->splinterParent->activeSelf()) << "shown whole";
        }

        // The hand appears in the middle of the pane, and the one Step after it must both notice
        // the touch and finish the break.
        Collider* hand = PlayerPart("Hand", {0, 2, 0});
        Step();
        ASSERT_TRUE(window->isBroken);
        ASSERT_EQ(window->splinters.size(), 40u);
        EXPECT_TRUE(window->splinterParent->activeInHierarchy());
        EXPECT_EQ(window->GetComponent<Collider>(), nullptr) << "the pane's trigger stays";
        EXPECT_EQ(window->GetComponent<MeshRenderer>(), nullptr) << "the pane is still drawn";
        for (const auto& splinter : window->splinters) {
            ASSERT_TRUE(splinter);
            EXPECT_EQ(splinter->layer(), SplinterLayer());
            EXPECT_TRUE(splinter->transform()->IsChildOf(window->transform()))
                << "a splinter outside the window outlives a retry";
            auto* body = splinter->GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FLOAT_EQ(body->mass(), BreakableWindow::SPLINTER_MASS);
            auto* collider = splinter->GetComponent<MeshCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->convex());
        }
        // The pieces cover the pane: every one starts within its scaled square.
        for (const auto& splinter : window->splinters) {
            const Vector3 at = splinter->transform()->position();
            // Half the pane plus one cell is allowed on each axis: 2 + 0.8 = 2.8 across and 1.5 +
            // 0.75 = 2.25 up or down from the centre at height 2. This has to be measured before
            // the splinters are left to fall.
            EXPECT_LE(std::abs(at.x), 2 + 4.0f / 5 + 1e-3f);
            EXPECT_LE(std::abs(at.y - 2), 1.5f + 3.0f / 4 + 1e-3f);
        }
        RunFor(0.5f);
        EXPECT_LT(window->splinters[0]->transform()->position().y, 1.8f) << "they fall";
        DestroyImmediate(window->gameObject());
        // The hand must go as well: left there, it would already be touching the second pane at
        // its first Step, where no splinters are expected yet.
        DestroyImmediate(hand->gameObject());
    }
}

TEST_F(WindowTest, TheBreakTurnsOffOnlyTheSplinterLayersOwnCollisions) {
    // Taken before the window exists, so that a change made while building the splinters would
    // show as well as one made by the break.
    const auto before = Matrix();
    BreakableWindow* window = Pane(true);
    Step();
    EXPECT_EQ(Matrix(), before) << "a whole window changes no layer";
    window->Break();
    auto expected = before;
    // Removes just the splinter layer's pair with itself; its pairs with other layers stay in the
    // list, so splinters must still collide with the stage.
    std::erase(expected, std::pair{SplinterLayer(), SplinterLayer()});
    EXPECT_EQ(Matrix(), expected);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0)) << "the stage's own layer";
}

TEST_F(WindowTest, ALayerThatIsNotADedicatedOneIsRefusedWithALogLine) {
    // Two ways to be refused: 0 is a real layer but is shared with the stage, and 40 lies outside
    // the 32 layers there are.
    for (const int layer : {0, 40}) {
        SCOPED_TRACE(layer);
        test::LogCapture logs(LogLevel::Warning);
        BreakableWindow* window = Pane(false, 2, 2);
        window->layer = layer;
        Step();
        window->Break();
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
        // After the refusal the window falls back to the splinter layer and still breaks.
        EXPECT_EQ(window->splinters[0]->layer(), SplinterLayer());
        ASSERT_EQ(logs.Entries().size(), 1u) << logs.AllText();
        EXPECT_NE(logs.Entries()[0].text.find("Window"), std::string::npos);
        EXPECT_NE(logs.Entries()[0].text.find("layer " + std::to_string(layer)), std::string::npos);
        DestroyImmediate(window->gameObject());
    }
}

TEST_F(WindowTest, AGridOutsideItsRangeIsSaidAndClamped) {
    const struct {
        int partsX, partsY;
        size_t splinters;
    } cases[] = {{0, 3, 6}, {-2, -2, 2}, {1000, 1, 2 * BreakableWindow::MAX_PARTS}};
    // Counts below 1 become 1, and 1000 becomes MAX_PARTS: 0 by 3 gives 1 x 3 x 2 = 6 splinters,
    // and -2 by -2 gives 1 x 1 x 2 = 2. The latter has both counts out of range and still logs a
    // single line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partsX);
        test::LogCapture logs(LogLevel::Warning);
        BreakableWindow* window = Pane(true, c.partsX, c.partsY);
        Step();
        EXPECT_EQ(window->splinters.size(), c.splinters);
        ASSERT_EQ(logs.Entries().size(), 1u) << logs.AllText();
        EXPECT_NE(logs.Entries()[0].text.find("partsX"), std::string::npos);
        DestroyImmediate(window->gameObject());
    }
}

TEST_F(WindowTest, TheSplintersLifeStartsAtTheBreakNotAtTheirBuilding) {
    BreakableWindow* window = Pane(true, 2, 2);
    // Two separate lives: the collider goes first, at 0.5 s, and the splinter itself at 1 s, which
    // leaves a time between them when it exists without a collider.
    window->destroyPhysicsTime = 0.5f;
    window->destroySplintersTime = 1;
    Step();
    RunFor(2);  // longer than both lives, whole
    window->Break();
    Step();
    ASSERT_EQ(window->splinters.size(), 8u);
    for (const auto& splinter : window->splinters) {
        ASSERT_TRUE(splinter) << "gone before the break";
        EXPECT_NE(splinter->GetComponent<Collider>(), nullptr);
    }
    // Just over 0.6 s after the break lies between the two lives, so the splinter is still there
    // to be asked for its collider. The next half second takes it past 1 s.
    RunFor(0.6f);
    EXPECT_EQ(window->splinters[0]->GetComponent<Collider>(), nullptr) << "its collider after 0.5 s";
    RunFor(0.5f);
    for (const auto& splinter : window->splinters) EXPECT_FALSE(splinter) << "the splinter after 1 s";
}

TEST_F(WindowTest, AWindowTurnedAboutXOrZSaysSoOnceAndStillBreaks) {
    test::LogCapture logs(LogLevel::Warning);
    BreakableWindow* window = Pane(true, 2, 2);
    // The 30 degrees about y are allowed; the 10 about z cause the warning.
    window->transform()->SetEulerAngles({0, 30, 10});
    // Several steps before the break and one after give a repeated warning the chance to appear,
    // so the count of one below proves that it is said once.
    Step(3);
    window->Break();
    Step();
    EXPECT_TRUE(window->isBroken);
    ASSERT_EQ(logs.Entries().size(), 1u) << logs.AllText();
    EXPECT_NE(logs.Entries()[0].text.find("Warning: Window must not be rotated around x and z!"),
              std::string::npos);
}

}  // namespace
}  // namespace stage_objects_test
