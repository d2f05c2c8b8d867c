#include "game/ui/UI_StageProgress.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_StageProgress)

void UI_StageProgress::InstantiateProgress(const std::string& name) {
    progressName = name;
    prevNo = 0;
}

void UI_StageProgress::Clear() {
    prevNo = 0;
}

void UI_StageProgress::Progress(int currentBarNo) {
    if (currentBarNo < -1) return;
    prevNo = currentBarNo;
}

void UI_StageProgress::StageClear() {
    prevNo = -1;
}
