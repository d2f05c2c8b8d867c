/*
 * Draws the ease of the given stages as a bar chart and returns the picture. EaseChart first asks
 * CurveProblems what breaks the curve, because the number of problems sets the picture's height
 * and their stage numbers pick the bars to outline. It then paints from back to front: act bands,
 * grid, bars with their labels, the joining curve, the axes, and last the legend and the problem
 * list. Shared helpers turn a slot index, an ease or a distance from the top into picture
 * coordinates.
 */
#include "tools/ragswing-solve/EaseChart.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <set>

namespace solve {

using tool_picture::Align;
using tool_picture::Box;
using tool_picture::Rgba;
using tool_stages::StageEase;

namespace {

// Layout in pixels, from the top of the picture down.
constexpr float kTitle = 64, kPlot = 420, kNumbers = 26, kBonusRow = 20, kActs = 30,
                kLegend = 40, kProblemLine = 24, kMarginBottom = 16;
constexpr float kLeft = 86, kRight = 24, kMinSlot = 36;

constexpr Rgba kInk{40, 40, 48}, kGrid{205, 208, 214}, kRed{214, 48, 40}, kGold{232, 178, 36},
    kCurve{30, 30, 36};
constexpr Rgba kBands[2] = {{246, 247, 249}, {231, 236, 244}};
constexpr Rgba kActColours[] = {{64, 132, 214}, {72, 170, 96},  {236, 128, 48},
                                {142, 92, 196}, {36, 166, 170}, {200, 84, 132}};

Rgba ActColour(int act) {
    // Acts count from 1, and the colours repeat when they run out: act 7 gets act 1's colour. The
    // max keeps act 0 or below from turning into a huge unsigned index.
    return kActColours[size_t(std::max(act - 1, 0)) % std::size(kActColours)];
}

/// The axis' top, a whole number of percent: ten above the highest ease, rounded to ten.
int AxisTopPercent(const std::vector<StageEase>& stages) {
    double highest = 0;
    for (const StageEase& s : stages) highest = std::max(highest, s.ease);
    // The 0.01 lifts an exact multiple of ten to the next one, so the tallest bar stays below the
    // top edge: 32% gives an axis to 40, and 40% one to 50.
    return std::max(10, int(std::ceil(highest * 100 / 10 + 0.01)) * 10);
}

}  // namespace

tool_picture::Picture EaseChart(const std::vector<StageEase>& stages, tool_picture::TextPen& pen) {
    const std::vector<tool_stages::CurveProblem> problems = tool_stages::CurveProblems(stages);
    std::set<int> broken;
    for (const auto& p : problems) broken.insert(p.stage);

    // An empty table still counts as one slot, which keeps the division below away from zero.
    const size_t n = std::max<size_t>(stages.size(), 1);
    // Up to 30 stages share a plot of 1080 pixels, so 20 stages get 54 each. Beyond that the slot
    // stays at 36 and the picture widens: 40 stages need 1440.
    const float slot = std::max(kMinSlot, 1080.0f / float(n));
    const float plotWidth = slot * float(n);
    const int width = int(kLeft + plotWidth + kRight);
    // Room for one line when the curve holds, otherwise for a heading and a line per problem:
    // three problems take 4 * 24 = 96 pixels. It must match the calls of `line` at the end.
    const float listHeight = problems.empty() ? kProblemLine : kProblemLine * float(problems.size() + 1);
    const int height = int(kTitle + kPlot + kNumbers + kBonusRow + kActs + kLegend + listHeight +
                           kMarginBottom);
    tool_picture::Picture p(width, height, {255, 255, 255});
    // The layout constants add up downwards while the picture's y grows upwards. A box is placed
    // by its lower edge, so the distance passed for a row includes that row's own height.
    const auto fromTop = [&](float distance) { return float(height) - distance; };

    pen.Draw(p, "How easy each stage is: the share of the solver's drags that clear it",
             {kLeft, fromTop(44), plotWidth, 32}, 22, kInk);
    const float plotBottom = fromTop(kTitle + kPlot), plotTop = fromTop(kTitle);
    const int topPercent = AxisTopPercent(stages);
    const auto yOf = [&](double ease) {
        // On an axis to 50%, an ease of 0.25 lands halfway up the plot, 210 pixels above its
        // bottom.
        return plotBottom + float(ease * 100 / topPercent) * (plotTop - plotBottom);
    };
    const auto slotX = [&](size_t i) { return kLeft + slot * float(i); };

    // Acts: bands behind their stages, the act's name under the numbers.
    for (size_t first = 0; first < stages.size();) {
        // Finds the run of neighbouring stages with the same act. Stages of an act must stand
        // together in the table, or the act gets several bands and names.
        size_t last = first;
        while (last + 1 < stages.size() && stages[last + 1].row.act == stages[first].row.act) ++last;
        const int act = stages[first].row.act;
        const float x0 = slotX(first), x1 = slotX(last + 1);
        p.FillRect({x0, plotBottom, x1 - x0, plotTop - plotBottom}, kBands[size_t(act) % 2]);
        pen.Draw(p, fmt::format("act {}", act),
                 {x0, fromTop(kTitle + kPlot + kNumbers + kBonusRow + kActs), x1 - x0, kActs},
                 17, ActColour(act), Align::Center);
        first = last + 1;
    }
    // The scale: a line every 5 or 10 percent, labelled on the left.
    const int step = topPercent <= 30 ? 5 : 10;
    // The axis top is a multiple of ten and so of either step, which puts the last line exactly on
    // the plot's top edge.
    for (int percent = 0; percent <= topPercent; percent += step) {
        const float y = yOf(percent / 100.0);
        p.Line(kLeft, y, kLeft + plotWidth, y, 1, kGrid);
        pen.Draw(p, fmt::format("{}%", percent), {0, y - 10, kLeft - 10, 20}, 15, kInk,
                 Align::Right);
    }
    pen.Draw(p, "ease", {4, plotTop + 2, kLeft, 22}, 16, kInk);

    // The bars, their values and numbers.
    const float barWidth = slot * 0.62f;
    for (size_t i = 0; i < stages.size(); ++i) {
        const StageEase& s = stages[i];
        // The bar fills 62% of its slot and is centred, leaving 19% free on both sides.
        const float x = slotX(i) + (slot - barWidth) / 2, top = yOf(s.ease);
        const Rgba colour = s.row.bonus ? kGold : ActColour(s.row.act);
        // At least 2 pixels high, so that a stage with an ease of 0 still shows a bar.
        p.FillRect({x, plotBottom, barWidth, std::max(top - plotBottom, 2.0f)}, colour);
        if (broken.count(s.row.no))
            p.StrokeRect({x - 3, plotBottom - 3, barWidth + 6, std::max(top - plotBottom, 2.0f) + 6},
                         3, kRed);
        pen.Draw(p, s.cleared ? tool_stages::EasePercent(s.ease) : "none",
                 {slotX(i), top + 7, slot, 18}, 13, s.cleared ? kInk : kRed, Align::Center);
        pen.Draw(p, std::to_string(s.row.no), {slotX(i), fromTop(kTitle + kPlot + kNumbers), slot,
                                               kNumbers},
                 15, kInk, Align::Center);
        if (s.row.bonus)
            pen.Draw(p, "bonus",
                     {slotX(i), fromTop(kTitle + kPlot + kNumbers + kBonusRow), slot, kBonusRow},
                     12, {170, 120, 10}, Align::Center);
    }
    // The curve: each act's stages that are not bonus stages, joined.
    for (size_t i = 0; i < stages.size(); ++i) {
        // Bonus stages get no dot, and the search below steps over them: with stage 2 a bonus
        // stage, stage 1 is joined straight to stage 3. That search ends where the act changes, so
        // no line crosses from one act to the next.
        if (stages[i].row.bonus) continue;
        const float x = slotX(i) + slot / 2, y = yOf(stages[i].ease);
        p.Disc(x, y, 3.5f, kCurve);
        for (size_t j = i + 1; j < stages.size() && stages[j].row.act == stages[i].row.act; ++j)
            if (!stages[j].row.bonus) {
                p.Line(x, y, slotX(j) + slot / 2, yOf(stages[j].ease), 2, kCurve);
                break;
            }
    }
    // Drawn after the bars and bands, so the axes stay visible on top of their edges.
    p.Line(kLeft, plotBottom, kLeft + plotWidth, plotBottom, 2, kInk);
    p.Line(kLeft, plotBottom, kLeft, plotTop, 2, kInk);
    pen.Draw(p, "stage", {0, fromTop(kTitle + kPlot + kNumbers), kLeft - 10, kNumbers}, 15, kInk,
             Align::Right);

    // The legend, then what breaks the curve.
    const float legendY = fromTop(kTitle + kPlot + kNumbers + kBonusRow + kActs + kLegend) + 10;
    float x = kLeft;
    const auto key = [&](Rgba colour, bool outline, const std::string& words) {
        if (outline)
            p.StrokeRect({x, legendY, 18, 18}, 3, colour);
        else
            p.FillRect({x, legendY, 18, 18}, colour);
        pen.Draw(p, words, {x + 24, legendY - 2, 300, 22}, 15, kInk);
        // Moves x past the swatch, the measured words and a gap, so the order of the calls is the
        // order from left to right. The closing note starts at the x left by the last key and
        // takes the width that remains.
        x += 24 + pen.Width(words, 15) + 28;
    };
    key(ActColour(1), false, "a stage (colour of its act)");
    key(kGold, false, "bonus stage: a reward, off the curve");
    key(kRed, true, "breaks the curve");
    pen.Draw(p, "dots and line: the curve, falling within each act, rising between acts",
             {x, legendY - 2, float(width) - x - kRight, 22}, 15, kInk);

    float lineTop = kTitle + kPlot + kNumbers + kBonusRow + kActs + kLegend;
    const auto line = [&](const std::string& words, Rgba colour) {
        // Advances before drawing, because fromTop needs the distance to the line's lower edge;
        // the first line therefore sits directly under the legend.
        lineTop += kProblemLine;
        pen.Draw(p, words, {kLeft, fromTop(lineTop), plotWidth, kProblemLine}, 15, colour);
    };
    if (problems.empty()) {
        line("The curve holds: every act falls, and every act starts easier than the last.",
             {40, 130, 60});
    } else {
        line(fmt::format("{} place{} where the curve breaks:", problems.size(),
                         problems.size() == 1 ? "" : "s"),
             kRed);
        for (const auto& problem : problems) line(problem.message, kRed);
    }
    return p;
}

}  // namespace solve
