/*
 * Lays out stages as a grid of captioned thumbnails on a page whose size follows from the row
 * count. Stages are first split into rows by act, and the known eases are checked for breaks in
 * the difficulty curve. Each cell is then painted in layers: frame, picture or placeholder, red
 * outline if the curve breaks there, then the labels. Positions are reckoned down from the top and
 * flipped, since boxes are placed by their lower edge.
 */
#include "tools/stages/ContactSheet.h"

#include <fmt/format.h>
#include <algorithm>
#include <set>

namespace stages {

using tool_picture::Align;
using tool_picture::Rgba;

namespace {

constexpr float kTitle = 84, kActLabel = 70, kGap = 14, kLabels = 58, kMargin = 20;
constexpr Rgba kPaper{250, 250, 252}, kInk{36, 36, 44}, kSoft{110, 112, 122}, kRed{206, 48, 40},
    kGold{196, 140, 16}, kFrame{200, 204, 212};

/// Rows of cells: an act starts a row, and wraps after `columns` cells.
std::vector<std::vector<size_t>> Rows(const std::vector<SheetStage>& stages, int columns) {
    std::vector<std::vector<size_t>> rows;
    for (size_t i = 0; i < stages.size(); ++i) {
        const bool newAct = i == 0 || stages[i].row.act != stages[i - 1].row.act;
        // The first stage always counts as a new act, so rows.back() is not reached while rows is
        // empty. With 2 columns, acts 1, 1, 1, 2 give rows {0, 1}, {2}, {3}.
        if (newAct || int(rows.back().size()) >= columns) rows.emplace_back();
        rows.back().push_back(i);
    }
    return rows;
}

}  // namespace

tool_picture::Picture ContactSheet(const std::vector<SheetStage>& stages, const SheetLayout& l,
                                   tool_picture::TextPen& pen) {
    const int columns = std::max(l.columns, 1);
    const auto rows = Rows(stages, columns);
    std::vector<tool_stages::StageEase> curve;
    // Stages without a known ease are left out, so the curve is judged over the remaining ones as
    // if they were neighbours.
    for (const SheetStage& s : stages)
        if (s.ease) curve.push_back(*s.ease);
    std::set<int> broken;
    for (const auto& p : tool_stages::CurveProblems(curve)) broken.insert(p.stage);

    const float cellWidth = float(l.thumbWidth) + kGap, cellHeight = float(l.thumbHeight) + kLabels + kGap;
    // With the default layout and two rows, width is 40 + 70 + 230 * 5 = 1260 and height is 84 +
    // 456 * 2 + 20 = 1016.
    const int width = int(kMargin * 2 + kActLabel + cellWidth * float(columns));
    const int height = int(kTitle + cellHeight * float(rows.size()) + kMargin);
    tool_picture::Picture p(width, height, kPaper);
    const auto fromTop = [&](float distance) { return float(height) - distance; };

    pen.Draw(p, l.title, {kMargin, fromTop(46), float(width) - 2 * kMargin, 36}, 28, kInk);
    if (!l.subtitle.empty())
        pen.Draw(p, l.subtitle, {kMargin, fromTop(74), float(width) - 2 * kMargin, 24}, 16, kSoft);

    for (size_t r = 0; r < rows.size(); ++r) {
        const float rowTop = kTitle + cellHeight * float(r);
        const SheetStage& first = stages[rows[r].front()];
        // A wrapped row continues its act, so only the act's first row gets the label.
        if (r == 0 || stages[rows[r - 1].front()].row.act != first.row.act)
            pen.Draw(p, fmt::format("act {}", first.row.act),
                     {kMargin, fromTop(rowTop + 40), kActLabel - 6, 30}, 20, kInk);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const SheetStage& s = stages[rows[r][c]];
            const float x = kMargin + kActLabel + cellWidth * float(c);
            // In that 1016-pixel page the first row starts 84 from the top, so its thumbnail has y
            // = 1016 - 468 = 548 and reaches up to 932.
            const tool_picture::Box thumb{x, fromTop(rowTop + float(l.thumbHeight)),
                                          float(l.thumbWidth), float(l.thumbHeight)};
            p.FillRect({thumb.x - 2, thumb.y - 2, thumb.width + 4, thumb.height + 4}, kFrame);
            if (s.lobby.empty()) {
                p.FillRect(thumb, {226, 228, 232});
                pen.Draw(p, "no picture", {thumb.x, thumb.y + thumb.height / 2 - 14, thumb.width, 28},
                         18, kRed, Align::Center);
            } else {
                p.Draw(s.lobby, thumb);
            }
            // Stroked after the picture, which would otherwise cover the outline.
            if (broken.count(s.row.no)) p.StrokeRect(thumb, 4, kRed);
            // Under the picture: "12  물웅덩이" and the ease.
            const float labelTop = rowTop + float(l.thumbHeight) + 4;
            const std::string number = std::to_string(s.row.no);
            const float numberWidth = pen.Width(number, 20) + 10;
            pen.Draw(p, number, {x, fromTop(labelTop + 26), numberWidth, 26}, 20, kInk);
            pen.Draw(p, s.row.name, {x + numberWidth, fromTop(labelTop + 26),
                                     float(l.thumbWidth) - numberWidth, 26},
                     18, kInk);
            std::string ease = !s.ease           ? "ease not known"
                               : !s.ease->cleared ? "cannot be cleared"
                                                  : "ease " + tool_stages::EasePercent(s.ease->ease);
            if (s.row.bonus) ease += ", bonus";
            // Red is tested before gold, so a bonus stage that breaks the curve or cannot be
            // cleared still shows as a problem.
            const Rgba easeColour = s.ease && !s.ease->cleared ? kRed
                                    : broken.count(s.row.no)   ? kRed
                                    : s.row.bonus              ? kGold
                                                               : kSoft;
            pen.Draw(p, ease, {x, fromTop(labelTop + 50), float(l.thumbWidth), 22}, 16, easeColour);
        }
    }
    return p;
}

}  // namespace stages
