#pragma once
// UI_StageProgress: the stage progress shown while the character swings and flies: one marker per
// bar of the stage and one for the goal (-1), a row made for each stage from the template the
// stage table names (under "Prefabs/UI/Item/StageProgress/").

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/Item_Progress.h"

class UI_StageProgress : public engine::Component {
    RAGSWING_COMPONENT(UI_StageProgress, engine::Component)
public:
    /// Where the rows' templates are, below the resources.
    static constexpr const char* PROGRESS_PATH = "Prefabs/UI/Item/StageProgress/";

    /// The marker number last made current: a bar number, or -1 for the goal.
    int prevNo = 0;
    /// The marker row made for the current stage, or none.
    engine::Ref<engine::GameObject> progress;
    /// The row's markers by number.
    std::map<int, engine::Ref<Item_Progress>> progressDictionary;

    /// Replaces the marker row with a copy of the template `progressName`; a missing template is
    /// logged and leaves no row.
    void InstantiateProgress(const std::string& progressName);
    /// Back to the start of the stage: every marker to come, the start bar's current.
    void Clear();
    /// The character reached bar `currentBarNo` (-1: the goal); below -1 (score-board bars)
    /// changes nothing.
    void Progress(int currentBarNo);
    /// The last marker and the goal's are passed.
    void StageClear();

    static void Reflect(engine::TypeBuilder<UI_StageProgress>& t);

private:
    /// Sets marker `no`'s state; a number the row lacks is logged once per row.
    void SetMarker(int no, ProgressType state);
    bool warned_ = false;
};
