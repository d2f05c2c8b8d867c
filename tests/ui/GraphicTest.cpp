/*
 * Checks the geometry images and text produce, by measuring triangles and glyphs instead of
 * comparing rendered pictures. Image tests populate a single graphic into a fresh draw list and
 * compare its area, vertex mean or corner vertices with values worked out from the rect. Text
 * tests need the fonts loaded first; they lay out a label, build the canvas's draw list and
 * compare line and glyph edges with the rect.
 */
#include <cmath>
#include <limits>

#include "engine/scene/PrefabLoader.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace engine::ui::test {
namespace {

class GraphicTest : public UiFixture {
protected:
    // Draws one graphic alone and returns its triangles.
    UiDrawList Draw(Graphic* g) {
        // Bypasses the canvas's own list, so nothing else adds triangles. The world matrix puts
        // the vertices in screen pixels, and the group alpha is fixed at 1.
        UiDrawList list;
        RectTransform* rt = g->rectTransform();
        UiMeshBuilder mesh(list, rt->transform()->localToWorldMatrix(), 1, canvas_->scaleFactor());
        g->Populate(mesh, rt->rect(), g->color);
        return list;
    }
    // Sums half the absolute cross product of each triangle, so winding does not matter.
    // Overlapping triangles count twice and gaps not at all, which lets a total equal to the
    // rect's area reveal either mistake.
    static float Area(const UiDrawList& l) {
        float a = 0;
        // Written as i + 2 < size so that an empty list ends the loop at once; size() - 2 would
        // wrap around, being unsigned.
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            Vector2 p = l.vertices[l.indices[i]].position,
                    q = l.vertices[l.indices[i + 1]].position,
                    r = l.vertices[l.indices[i + 2]].position;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        return a;
    }
    // The plain mean of the vertices, not the true centre of area: a corner repeated by several
    // triangles pulls it over. That is why the fill test allows 20 pixels.
    static Vector2 Centroid(const UiDrawList& l) {
        Vector2 c;
        for (const UiVertex& v : l.vertices) c += v.position;
        return l.vertices.empty() ? c : c / float(l.vertices.size());
    }
    Image* Square() {
        // 200 x 200 pixels centred on (360, 640).
        return Element("Square", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}})
            ->gameObject()
            ->AddComponent<Image>();
    }
};

TEST_F(GraphicTest, FillAmountIsKeptWithinZeroAndOne) {
    Image* image = Square();
    const struct {
        float set, kept;
    } cases[] = {{0.4f, 0.4f},
                 {-0.5f, 0},
                 {1.5f, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        // NaN needs a result of its own because every comparison with it is false, so an ordinary
        // clamp could let it through; it has to become 0.
        image->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.kept) << c.set;
    }
    // A prefab's value outside the range is kept within it too, and draws no more than the rect.
    auto asset = PrefabLoader::LoadText(
        R"({"components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
            {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 3}]})",
        "overfilled.prefab.json");
    ASSERT_TRUE(asset);
    GameObject* go = Instantiate(asset->root(), canvasObject_->transform());
    Image* loaded = go->GetComponent<Image>();
    EXPECT_FLOAT_EQ(loaded->fillAmount(), 1);
    // With the 3 taken as it stands, the strip would be 600 pixels wide with an area of 120000;
    // held at 1 it covers 200 x 200 = 40000.
    EXPECT_NEAR(Area(Draw(loaded)), 200 * 200, 1);
}

TEST_F(GraphicTest, FillsCoverTheirShareOfTheRectFromTheirOrigin) {
    Image* image = Square();
    image->imageType = ImageType::Filled;
    const struct {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 centroid;  // where the filled part lies, roughly (pixels)
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, {285, 640}},  // from the left
        {FillMethod::Horizontal, 1, true, 0.5f, {410, 640}},   // from the right
        {FillMethod::Vertical, 0, true, 0.5f, {360, 590}},     // from the bottom
        {FillMethod::Vertical, 1, true, 0.1f, {360, 730}},     // from the top
        {FillMethod::Radial360, 2, true, 0.25f, {400, 680}},   // from the top, clockwise: top right
        {FillMethod::Radial360, 2, false, 0.25f, {320, 680}},  // anticlockwise: top left
        {FillMethod::Radial360,
         0,
         true,
         0.25f,
         {320, 600}},  // from the bottom, clockwise: bottom left
        {FillMethod::Radial360, 1, true, 0.5f, {0, 0}},
        {FillMethod::Radial360, 3, true, 0.125f, {0, 0}},
        {FillMethod::Radial360, 2, true, 0.75f, {0, 0}},
    };
    // The same image is reused, so each case sets all four fill properties. For a horizontal 0.25
    // from the left, the strip is 50 wide, from x 260 to 310, with its middle at 285.
    for (const auto& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        UiDrawList l = Draw(image);
        const std::string what = std::to_string(int(c.method)) + " origin " +
                                 std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        // On a square, an angular sweep covers its exact share of the area only at eighths of a
        // turn, which is why the radial cases use 0.125, 0.25, 0.5 and 0.75. A sweep of 0.1, or 36
        // degrees, would cover about 3633 pixels instead of 4000.
        EXPECT_NEAR(Area(l), c.amount * 200 * 200, 2) << what;
        // A centroid of {0, 0} in the table means that only the area is checked.
        if (c.centroid.x != 0) {
            Vector2 got = Centroid(l);
            EXPECT_NEAR(got.x, c.centroid.x, 20) << what;
            EXPECT_NEAR(got.y, c.centroid.y, 20) << what;
        }
    }
    // Nothing filled has to mean no triangles at all, not triangles of zero size.
    image->SetFillAmount(0);
    EXPECT_TRUE(Draw(image).indices.empty());
}

TEST_F(GraphicTest, NineSliceKeepsItsCornersAndStretchesTheMiddle) {
    auto texture = std::make_shared<CanvasTexture>(64, 64, CanvasTextureFormat::RGBA8);
    Sprite sprite(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 100, {24, 24, 24, 24});
    Image* image = Element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}})
                       ->gameObject()
                       ->AddComponent<Image>();
    image->sprite = &sprite;
    image->imageType = ImageType::Sliced;
    UiDrawList l = Draw(image);
    // Nine pieces of two triangles each, so 9 x 6 = 54 indices.
    EXPECT_EQ(l.indices.size(), 9u * 6);
    // The bottom left corner piece: 24 x 24 pixels showing the sprite's 24-pixel corner.
    const UiVertex& v0 = l.vertices[0];
    const UiVertex& v2 = l.vertices[2];
    // The 300 x 100 rect centred on (360, 640) starts at (210, 590), and the border adds 24 both
    // ways. This relies on the bottom left piece coming first, with vertices 0 and 2 at opposite
    // corners.
    EXPECT_EQ(v0.position, Vector2(210, 590));
    EXPECT_EQ(v2.position, Vector2(234, 614));
    EXPECT_NEAR(v2.uv.x, 24.0f / 64, 1e-5f);
    EXPECT_NEAR(v2.uv.y, 24.0f / 64, 1e-5f);
    EXPECT_NEAR(Area(l), 300 * 100, 1);

    // Smaller than its borders: they shrink in proportion instead of overlapping.
    image->rectTransform()->SetSizeDelta({30, 100});
    l = Draw(image);
    EXPECT_NEAR(l.vertices[2].position.x - l.vertices[0].position.x, 15, 1e-3f);
    EXPECT_NEAR(Area(l), 30 * 100, 1);
    // The sprite is a local that ends with this function, while the element belongs to the
    // fixture's canvas and outlives it, so the pointer is cleared first.
    image->sprite = nullptr;
}

class UiTextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so without its fonts a test
        // stops here instead of failing on odd glyph measurements.
        ASSERT_EQ(UiFonts::Get().chain().size(), 3) << "assets/Fonts did not load";
    }
    // The rect is centred on the screen and 200 high, so a label 300 wide covers 210..510 by
    // 540..740.
    Text* Label(const char* s, float width, TextAnchor align) {
        Text* t = Element("Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 200}})
                      ->gameObject()
                      ->AddComponent<Text>();
        t->text = s;
        t->fontSize = 32;
        t->alignment = align;
        return t;
    }
};

TEST_F(UiTextTest, ALongLineWrapsInsideTheRect) {
    Text* t = Label("Loading the next stage, please wait a moment", 300, TextAnchor::UpperLeft);
    const TextLayoutResult& r = t->Layout(canvas_->scaleFactor());
    ASSERT_GE(r.lines.size(), 2u);
    for (const TextLine& line : r.lines) EXPECT_LE(line.x + line.width, 300.5f);
    // Every glyph is drawn inside the rect (210..510 across, the first line at its top).
    UiDrawList l = ui_->drawList();
    // The list is filled by this call and has to be read after it. The label is the only graphic
    // added, so every vertex measured belongs to the text.
    ui_->BuildDrawList();
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const UiVertex& v : ui_->drawList().vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_GE(minX, 210);
    EXPECT_LE(maxX, 510.5f);
    EXPECT_LE(maxY, 740.5f);
    // Shows that the first line sits near the rect's top at 740. It also catches an empty list,
    // for which maxY would still be -1e9 and the three checks above would pass.
    EXPECT_GT(maxY, 700);
}

TEST_F(UiTextTest, AnArabicLineReadsRightToLeftFromTheRightEdge) {
    const char* s = "جارٍ التحميل";
    Text* t = Label(s, 400, TextAnchor::UpperRight);
    t->Layout(canvas_->scaleFactor());
    ui_->BuildDrawList();
    const TextLayoutResult& r = t->Layout(canvas_->scaleFactor());
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].rightToLeft);
    // Line positions are measured from the rect's left edge, so a right-aligned line ends at the
    // rect's width.
    EXPECT_NEAR(r.lines[0].x + r.lines[0].width, 400, 1);  // right aligned in the 400 wide rect
    // The first letter is the rightmost glyph, the last letter the leftmost.
    const GlyphQuad* first = nullptr;
    const GlyphQuad* last = nullptr;
    // Byte offsets follow reading order whatever order the quads are stored in, so offset 0 is the
    // first letter and the largest offset the last.
    for (const GlyphQuad& q : r.quads) {
        if (q.byteOffset == 0) first = &q;
        if (!last || q.byteOffset > last->byteOffset) last = &q;
    }
    ASSERT_TRUE(first && last);
    // No glyph may start to the right of the first letter or end to the left of the last one; 0.01
    // allows for rounding.
    for (const GlyphQuad& q : r.quads) {
        EXPECT_LE(q.x0, first->x0 + 0.01f);
        EXPECT_GE(q.x1, last->x1 - 0.01f);
    }
}

}  // namespace
}  // namespace engine::ui::test
