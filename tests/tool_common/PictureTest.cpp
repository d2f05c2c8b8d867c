// The tools' pictures: a scaled picture keeps its corners where they were, text in the game's
// fonts lands upright inside its box (Korean stage names included), and shapes blend by alpha.

#include <gtest/gtest.h>

#include <array>

#include "tools/common/Picture.h"

namespace {

using namespace tool_picture;

/// Dark pixels (ink) of `p` in rows [y0, y1) and columns [x0, x1).
int Ink(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width()); ++x)
            n += p.image().At(x, y)[0] < 128;
    return n;
}

TEST(Picture, APictureScaledIntoABoxKeepsItsCornersAndColours) {
    // Two by two: red at the bottom left, green at the bottom right, blue and white above.
    engine::Image source{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    Picture p(10, 10, {0, 0, 0});
    p.Draw(source, {2, 2, 4, 4});
    const auto rgb = [&](int x, int y) {
        const uint8_t* px = p.image().At(x, y);
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    EXPECT_EQ(rgb(2, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(5, 2), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rgb(2, 5), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(rgb(5, 5), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(rgb(1, 1), (std::array<int, 3>{0, 0, 0})) << "nothing outside the box";
    EXPECT_EQ(rgb(6, 6), (std::array<int, 3>{0, 0, 0}));

    // Shrunk, each pixel is the average of what it covers.
    Picture small(1, 1, {0, 0, 0});
    small.Draw(source, {0, 0, 1, 1});
    EXPECT_NEAR(small.image().At(0, 0)[0], 128, 1);
}

TEST(Picture, HalfTransparentColourBlendsOverWhatIsThere) {
    Picture p(4, 4, {0, 0, 0});
    p.FillRect({0, 0, 2, 4}, {200, 100, 0, 128});
    EXPECT_NEAR(p.image().At(0, 0)[0], 100, 1);
    EXPECT_NEAR(p.image().At(1, 3)[1], 50, 1);
    EXPECT_EQ(p.image().At(2, 0)[0], 0);
}

TEST(TextPen, TextIsUprightInsideItsBoxInTheGamesFonts) {
    TextPen pen;
    ASSERT_TRUE(pen.ok());
    Picture p(200, 80, {255, 255, 255});
    // "T": its bar is at the top, so the top half of the glyph holds more ink than the bottom.
    const Box box{20, 20, 60, 40};
    pen.Draw(p, "T", box, 36, {0, 0, 0}, Align::Center);
    const int top = Ink(p, 20, 40, 80, 60), bottom = Ink(p, 20, 20, 80, 40);
    EXPECT_GT(top, 0);
    EXPECT_GT(top, bottom * 3 / 2) << "the glyph is drawn upside down";
    EXPECT_EQ(Ink(p, 0, 0, 200, 80), top + bottom) << "ink outside the box";

    // A Korean stage name draws real glyphs (the fallback chain's CJK font), each its own shape.
    Picture name(200, 60, {255, 255, 255});
    pen.Draw(name, "첫 그네", {0, 0, 200, 60}, 32, {0, 0, 0});
    EXPECT_GT(Ink(name, 0, 0, 200, 60), 100);
    EXPECT_GT(pen.Width("첫 그네", 32), 60);

    // Too wide for its box, a text shrinks (to half its size at most) and stays inside.
    Picture narrow(300, 40, {255, 255, 255});
    pen.Draw(narrow, "a long stage name here", {10, 0, 120, 40}, 24, {0, 0, 0});
    EXPECT_GT(Ink(narrow, 10, 0, 130, 40), 0);
    EXPECT_EQ(Ink(narrow, 130, 0, 300, 40), 0);
}

}  // namespace
