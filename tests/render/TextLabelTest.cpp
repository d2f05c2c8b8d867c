// 3D text labels: glyph quads from the game's fonts, placed by the anchor in the object's plane.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Builds a label's quads for a camera and checks their bounding box in world space. Measure folds
// every vertex into an Extent, whose inverted start values let the first vertex set all four
// sides. One label goes through each anchor, a half turn and an empty text, and its one geometry
// buffer is cleared before each rebuild so that just the new quads are measured.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, z = 0;
};

Extent Measure(const DynamicGeometry& g) {
    Extent e;
    for (const auto& v : g.vertices) {
        e.minX = std::min(e.minX, v.position.x), e.maxX = std::max(e.maxX, v.position.x);
        e.minY = std::min(e.minY, v.position.y), e.maxY = std::max(e.maxY, v.position.y);
        // Overwritten by each vertex, so the last one's z remains; that is enough for an unturned
        // label, whose vertices share one z.
        e.z = v.position.z;
    }
    return e;
}

TEST(TextLabel, GlyphQuadsSitAtTheAnchorInTheObjectsPlane) {
    Runtime runtime;
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    GameObject* go = GameObject::Create("Step");
    go->transform()->SetPosition({3, 2, 5});
    auto* label = go->AddComponent<TextLabel>();
    label->text = "x8";
    label->size = 1;

    DynamicGeometry g;
    label->BuildGeometry(*cam, g);
    // Four vertices a quad: "x" and "8" give 8.
    ASSERT_EQ(g.vertices.size(), 8u) << "one quad per glyph with ink";
    ASSERT_NE(g.texture, nullptr);
    EXPECT_EQ(g.texture->format(), TextureFormat::Alpha8);
    Extent c = Measure(g);
    EXPECT_NEAR((c.minX + c.maxX) / 2, 3, 0.05f) << "centred on the object";
    EXPECT_NEAR((c.minY + c.maxY) / 2, 2, 0.02f);
    EXPECT_NEAR(c.z, 5, 1e-4f);
    EXPECT_GT(c.maxX - c.minX, 0.5f);
    EXPECT_LT(c.maxX - c.minX, 1.6f) << "two glyphs about one em each at most";

    label->anchor = TextAnchor::Left;
    g.Clear();
    label->BuildGeometry(*cam, g);
    EXPECT_GE(Measure(g).minX, 3 - 0.01f) << "starts at the object";
    label->anchor = TextAnchor::Right;
    g.Clear();
    label->BuildGeometry(*cam, g);
    EXPECT_LE(Measure(g).maxX, 3 + 0.15f) << "ends at the object";

    // Turned half round, the text mirrors to run along -X (seen from behind).
    go->transform()->SetEulerAngles({0, 180, 0});
    // After the half turn the object's own +X points along world -X, so left-anchored text now has
    // its largest x, not its smallest, at the object's 3.
    label->anchor = TextAnchor::Left;
    g.Clear();
    label->BuildGeometry(*cam, g);
    EXPECT_LE(Measure(g).maxX, 3 + 0.01f);

    label->text.clear();
    g.Clear();
    label->BuildGeometry(*cam, g);
    EXPECT_TRUE(g.vertices.empty());
}

}  // namespace
