// The contact sheet's layout: each stage's picture in its cell, an act to a row (wrapping when
// longer than the columns), a stage without a picture keeping its cell, and a stage that breaks
// the curve framed in red.

#include <gtest/gtest.h>

#include "tools/stages/ContactSheet.h"

namespace {

using namespace stages;

engine::Image Solid(uint8_t r, uint8_t g, uint8_t b) {
    engine::Image image{54, 96, {}};
    for (int i = 0; i < 54 * 96; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return image;
}

/// Five stages: act 1 is 1-3 (3 the bonus), act 2 is 4-5; ease falls in each act unless changed.
std::vector<SheetStage> FiveStages() {
    std::vector<SheetStage> out;
    const double ease[] = {0.3, 0.2, 0.5, 0.25, 0.1};
    for (int no = 1; no <= 5; ++no) {
        tool_stages::StageRow row{no, "스테이지", "", no == 3, no <= 3 ? 1 : 2};
        out.push_back({row, tool_stages::StageEase{row, ease[no - 1]}, Solid(40, 200, 60)});
    }
    return out;
}

/// The centre of the picture of cell (row, column) with the default layout, in picture pixels.
std::pair<int, int> CellCentre(const tool_picture::Picture& p, int row, int column) {
    const SheetLayout l;
    const int x = 20 + 70 + (l.thumbWidth + 14) * column + l.thumbWidth / 2;
    const int top = 84 + (l.thumbHeight + 58 + 14) * row + l.thumbHeight / 2;
    return {x, p.height() - top};
}

bool Green(const tool_picture::Picture& p, std::pair<int, int> at) {
    const uint8_t* px = p.image().At(at.first, at.second);
    return px[0] == 40 && px[1] == 200 && px[2] == 60;
}

TEST(ContactSheet, AnActToARowWithEachPictureInItsCell) {
    tool_picture::TextPen pen;
    std::vector<SheetStage> stages = FiveStages();
    stages[1].lobby = {};  // stage 2 gave no picture
    const tool_picture::Picture sheet = ContactSheet(stages, {}, pen);
    EXPECT_TRUE(Green(sheet, CellCentre(sheet, 0, 0)));
    EXPECT_FALSE(Green(sheet, CellCentre(sheet, 0, 1))) << "stage 2 has no picture";
    EXPECT_TRUE(Green(sheet, CellCentre(sheet, 0, 2)));
    EXPECT_TRUE(Green(sheet, CellCentre(sheet, 1, 0))) << "act 2 starts the second row";
    EXPECT_TRUE(Green(sheet, CellCentre(sheet, 1, 1)));

    SheetLayout two;
    two.columns = 2;
    const tool_picture::Picture narrow = ContactSheet(stages, two, pen);
    EXPECT_LT(narrow.width(), sheet.width());
    EXPECT_TRUE(Green(narrow, CellCentre(narrow, 1, 0))) << "stage 3 wraps to a row of its own";
    EXPECT_TRUE(Green(narrow, CellCentre(narrow, 2, 1))) << "act 2 on the third row";
}

TEST(ContactSheet, AStageThatBreaksTheCurveIsFramedInRed) {
    tool_picture::TextPen pen;
    std::vector<SheetStage> stages = FiveStages();
    stages[4].ease->ease = 0.4;  // stage 5 easier than stage 4
    const auto redAtLeftEdge = [](const tool_picture::Picture& p, std::pair<int, int> centre) {
        const uint8_t* px = p.image().At(centre.first - SheetLayout().thumbWidth / 2 + 1, centre.second);
        return px[0] > 180 && px[1] < 90;
    };
    const tool_picture::Picture sheet = ContactSheet(stages, {}, pen);
    EXPECT_TRUE(redAtLeftEdge(sheet, CellCentre(sheet, 1, 1)));
    EXPECT_FALSE(redAtLeftEdge(sheet, CellCentre(sheet, 1, 0)));
    EXPECT_FALSE(redAtLeftEdge(sheet, CellCentre(sheet, 0, 2))) << "a bonus stage is off the curve";
}

}  // namespace
