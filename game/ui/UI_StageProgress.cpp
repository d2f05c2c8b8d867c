/*
 * Keeps a row of numbered markers in step with the character. InstantiateProgress builds the row
 * and its lookup by number, and has to run before the other methods can have a visible effect.
 * Clear, Progress and StageClear then change states through SetMarker, with prevNo remembering
 * which marker to mark as passed next.
 */
#include "game/ui/UI_StageProgress.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(UI_StageProgress)

void UI_StageProgress::Reflect(engine::TypeBuilder<UI_StageProgress>& t) {
    t.Field("prevNo", &UI_StageProgress::prevNo);
}

void UI_StageProgress::InstantiateProgress(const std::string& progressName) {
    // The old lookup and row go before the template is loaded, so a failed load leaves no markers
    // of the previous stage behind.
    progressDictionary.clear();
    warned_ = false;
    if (progress) engine::Destroy(progress.get());
    progress = {};
    const std::string path = PROGRESS_PATH + progressName;
    const engine::GameObject* row = engine::Resources::Load<engine::GameObject>(path);
    if (!row) {
        engine::Log::Error("UI_StageProgress: no marker row \"{}\" (the stage table's progress)",
                           path);
        return;
    }
    engine::GameObject* copy = engine::Instantiate(row, transform(), false);
    progress = copy;
    // Markers are keyed by their own number, not their place in the row; of two with the same
    // number the later one is kept.
    for (Item_Progress* marker : copy->GetComponentsInChildren<Item_Progress>(true))
        progressDictionary[marker->No()] = marker;
}

void UI_StageProgress::SetMarker(int no, ProgressType state) {
    const auto found = progressDictionary.find(no);
    if (found != progressDictionary.end() && found->second) {
        found->second->SetState(state);
        return;
    }
    // With no row at all it stays silent, since InstantiateProgress has logged a failed load
    // already.
    if (progress && !std::exchange(warned_, true))
        engine::Log::Warning("UI_StageProgress: the marker row '{}' has no marker {}",
                             progress->name(), no);
}

void UI_StageProgress::Clear() {
    prevNo = 0;
    for (auto& [no, marker] : progressDictionary)
        if (marker) marker->SetState(ProgressType::Disable);
    // This must follow the loop, which would otherwise disable marker 0 again.
    SetMarker(0, ProgressType::Current);
}

void UI_StageProgress::Progress(int currentBarNo) {
    if (currentBarNo < -1) return;
    // The old marker is passed before the new one is set, so reporting the same bar twice leaves
    // it Current. From bar 1, Progress(2) makes 1 Pass and 2 Current; Progress(-1) then makes both
    // 2 and the goal Pass.
    SetMarker(prevNo, ProgressType::Pass);
    SetMarker(currentBarNo, currentBarNo == -1 ? ProgressType::Pass : ProgressType::Current);
    prevNo = currentBarNo;
}

void UI_StageProgress::StageClear() {
    SetMarker(prevNo, ProgressType::Pass);
    SetMarker(-1, ProgressType::Pass);
}
