#pragma once
// UI_StageProgress: the stage progress, one marker per bar of the stage and one for the goal (-1).
// This plain form follows the marker made current; the marker rows themselves (templates under
// "Prefabs/UI/Item/StageProgress/", named by the stage table) come with the play screens.

#include <string>

#include "engine/core/Component.h"

class UI_StageProgress : public engine::Component {
    RAGSWING_COMPONENT(UI_StageProgress, engine::Component)
public:
    /// The marker number last made current: a bar number, or -1 for the goal.
    int prevNo = 0;
    /// The marker row of the current stage (the stage table's progress name).
    std::string progressName;

    /// Builds the marker row of a stage.
    void InstantiateProgress(const std::string& progressName);
    /// Back to the start of the stage: the start bar's marker is current.
    void Clear();
    /// The character reached bar `currentBarNo` (-1: the goal); below -1 (score-board bars)
    /// changes nothing.
    void Progress(int currentBarNo);
    /// The last marker and the goal's are passed.
    void StageClear();
};
