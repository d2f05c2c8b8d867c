#pragma once
// The contact sheet of `ragswing-stages sheet`: every stage's lobby view on one page, an act to a
// row, with the stage's number, name and ease under its picture, so a designer sees the whole
// game at once. A stage whose picture could not be made keeps its cell, marked as such.

#include <optional>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "tools/common/EaseCurve.h"
#include "tools/common/Picture.h"

namespace stages {

struct SheetStage {
    tool_stages::StageRow row;
    std::optional<tool_stages::StageEase> ease;  ///< none: not known
    engine::Image lobby;                         ///< empty: no picture
};

struct SheetLayout {
    int thumbWidth = 216;    ///< pixels of a lobby picture on the sheet (540 x 960 shrunk)
    int thumbHeight = 384;
    int columns = 5;         ///< cells a row; an act longer than that goes on in the next row
    std::string title = "Ragswing: the lobby view of every stage";
    std::string subtitle;    ///< where the ease comes from
};

/// The sheet of `stages` (in table order).
tool_picture::Picture ContactSheet(const std::vector<SheetStage>& stages, const SheetLayout& layout,
                                   tool_picture::TextPen& pen);

}  // namespace stages
