#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/render/CanvasOverlay.h"

namespace engine::ui {
namespace {

// Two runs of triangles: a plain colour one and one on a coverage texture.
UiDrawList TwoRuns(const CanvasTexture* tex) {
    UiDrawList l;
    UiMeshBuilder mesh(l, Matrix4x4::identity, 0.5f, 1);
    mesh.Quad(nullptr, {0, 0}, {10, 10}, {0, 0}, {1, 1}, Color::red);
    mesh.Quad(tex, {20, 0}, {30, 10}, {0, 0}, {1, 1}, Color::white);
    return l;
}

// Draw2D takes quads only while the renderer's overlay passes run; the tests stand in for it.
class CanvasOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Draw2D::Clear();
        Draw2D::SetCollecting(true);
    }
    void TearDown() override {
        Draw2D::SetCollecting(false);
        Draw2D::Clear();
    }
};

TEST_F(CanvasOverlayTest, RunsKeepTheirOrderTexturesAndGroupAlpha) {
    auto atlas = std::make_shared<CanvasTexture>(4, 4, CanvasTextureFormat::Alpha8);
    CanvasOverlay overlay;
    overlay.Submit(TwoRuns(atlas.get()));
    const auto& batches = Draw2D::batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].texture, nullptr);
    ASSERT_NE(batches[1].texture, nullptr);
    EXPECT_EQ(batches[1].texture->format(), TextureFormat::Alpha8);
    EXPECT_EQ(batches[0].indexCount, 6u);
    EXPECT_EQ(batches[1].indexCount, 6u);
    const Vertex2D& first = Draw2D::vertices()[Draw2D::indices()[batches[0].firstIndex]];
    EXPECT_EQ(first.color, Color32(255, 0, 0, 128));  // the group alpha of 0.5
}

TEST_F(CanvasOverlayTest, ChangedPixelsReachTheRendererAndOnlyThen) {
    auto frame = std::make_shared<CanvasTexture>(2, 2, CanvasTextureFormat::RGBA8);
    CanvasOverlay overlay;
    overlay.Submit(TwoRuns(frame.get()));
    const Texture2D* mirror = Draw2D::batches()[1].texture;
    ASSERT_NE(mirror, nullptr);
    uint32_t version = mirror->version();
    EXPECT_EQ(mirror->pixels()[0], 0);

    Draw2D::Clear();
    overlay.Submit(TwoRuns(frame.get()));  // nothing changed: no new upload
    EXPECT_EQ(Draw2D::batches()[1].texture, mirror);
    EXPECT_EQ(mirror->version(), version);

    frame->pixels()[0] = 200;  // the next video frame
    frame->Apply();
    Draw2D::Clear();
    overlay.Submit(TwoRuns(frame.get()));
    EXPECT_EQ(Draw2D::batches()[1].texture, mirror);
    EXPECT_NE(mirror->version(), version);
    EXPECT_EQ(mirror->pixels()[0], 200);
}

// Each triangle reaches Draw2D with the corners the draw list gave it: a run whose vertices fit
// 16-bit indices goes indexed (shared corners sent once), a wider one as plain triangles, and a
// run naming a vertex the list lacks draws nothing.
TEST_F(CanvasOverlayTest, TrianglesKeepTheirCornersWhateverTheIndexSpan) {
    struct Case {
        const char* what;
        uint32_t spread;      // vertices between the triangles' first and last corners
        size_t verticesSent;  // what Draw2D receives
        bool broken = false;  // one index past the list's vertices
    };
    const Case cases[] = {
        {"a quad shares its corners", 0, 4},
        {"corners further apart than 16-bit indices reach", 70000, 6},
        {"an index past the vertices", 0, 0, true},
    };
    for (const Case& c : cases) {
        Draw2D::Clear();
        UiDrawList l;
        auto add = [&](float x, float y) {
            l.vertices.push_back({{x, y}, {0, 0}, Color32(255, 255, 255, 255)});
            return uint32_t(l.vertices.size() - 1);
        };
        uint32_t a = add(0, 0), b = add(0, 10), cc = add(10, 10);
        for (uint32_t i = 0; i < c.spread; ++i) add(-1, -1);  // not drawn
        uint32_t d = add(10, 0);
        l.indices = {a, b, cc, a, cc, c.broken ? d + 1 : d};
        l.commands.push_back({nullptr, 0, 6});
        CanvasOverlay overlay;
        overlay.Submit(l);
        EXPECT_EQ(Draw2D::vertices().size(), c.verticesSent) << c.what;
        if (c.broken) {
            EXPECT_TRUE(Draw2D::indices().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(Draw2D::indices().size(), 6u) << c.what;
        for (size_t i = 0; i < 6; ++i) {
            const Vertex2D& got = Draw2D::vertices()[Draw2D::indices()[i]];
            EXPECT_EQ(got.position, l.vertices[l.indices[i]].position)
                << c.what << ", corner " << i;
        }
    }
}

}  // namespace
}  // namespace engine::ui
