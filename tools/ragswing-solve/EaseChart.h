#pragma once
// The difficulty chart of `ragswing-solve --all --plot FILE.png`: a bar per stage, as high as
// its ease (the share of the grid's drags that clear it), the acts on alternating bands named
// under the stage numbers, bonus stages in gold, the curve joining each act's stages, and the
// stages that break the curve (EaseCurve.h) outlined in red and listed below the chart.

#include <vector>

#include "tools/common/EaseCurve.h"
#include "tools/common/Picture.h"

namespace solve {

/// The chart of `stages` (in table order), width fixed, height growing with the problems listed.
tool_picture::Picture EaseChart(const std::vector<tool_stages::StageEase>& stages,
                                tool_picture::TextPen& pen);

}  // namespace solve
