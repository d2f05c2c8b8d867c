// The difficulty chart: a bar per stage as high as its ease, and the stages that break the curve
// outlined in red, with a line each below the chart.

#include <gtest/gtest.h>

#include "tools/ragswing-solve/EaseChart.h"

namespace {

using namespace tool_stages;

/// Pixels of the chart's red (what breaks the curve) in columns [x0, x1); `plotOnly`: only the
/// rows of the plot (the chart's top 490 pixels), not the list below it.
int RedPixels(const tool_picture::Picture& p, int x0 = 0, int x1 = 1 << 20, bool plotOnly = false) {
    int n = 0;
    for (int y = plotOnly ? p.height() - 490 : 0; y < p.height(); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width()); ++x) {
            const uint8_t* px = p.image().At(x, y);
            n += px[0] > 180 && px[1] < 90 && px[2] < 90;
        }
    return n;
}

std::vector<StageEase> Stages(std::initializer_list<double> ease) {
    std::vector<StageEase> out;
    for (double e : ease) out.push_back({{int(out.size()) + 1, "", "", false, 1}, e / 100});
    out.back().row.bonus = true;
    return out;
}

TEST(EaseChart, StagesThatBreakTheCurveAreOutlinedAndListed) {
    tool_picture::TextPen pen;
    const tool_picture::Picture holds = solve::EaseChart(Stages({30, 20, 10, 40}), pen);
    EXPECT_EQ(RedPixels(holds, 0, 1 << 20, true), 0);

    // Stage 3 is easier than stage 2: its bar (the third of four slots) is outlined.
    const tool_picture::Picture breaks = solve::EaseChart(Stages({30, 20, 25, 40}), pen);
    EXPECT_EQ(breaks.width(), holds.width());
    EXPECT_GT(breaks.height(), holds.height()) << "a line for the problem below the chart";
    const int left = 86, slot = (breaks.width() - left - 24) / 4;
    EXPECT_GT(RedPixels(breaks, left + 2 * slot, left + 3 * slot, true), 100);
    EXPECT_EQ(RedPixels(breaks, left + slot, left + 2 * slot, true), 0) << "stage 2 is sound";
}

}  // namespace
