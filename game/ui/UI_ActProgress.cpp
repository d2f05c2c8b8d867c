/*
 * Fills the act display from the stage number that UIManager's calls report and the row count and
 * picture names of DataManager. Nothing is kept between calls, so Progress has to run again after
 * the stage changes.
 */
#include "game/ui/UI_ActProgress.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "game/data/tables/DataManager.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(UI_ActProgress)

void UI_ActProgress::Reflect(engine::TypeBuilder<UI_ActProgress>& t) {
    t.Field("currentImage", &UI_ActProgress::currentImage)
        .Field("nextImage", &UI_ActProgress::nextImage)
        .Field("items", &UI_ActProgress::items);
}

namespace {

/// The picture of table stage `tableNo`, or null (logged) when the table or the file lacks it.
engine::ui::Sprite* StagePicture(const DataManager& data, int tableNo) {
    const std::string path = UI_ActProgress::IMAGE_PATH + data.GetStageInfo(tableNo).imageName;
    engine::ui::Sprite* sprite = engine::Resources::Load<engine::ui::Sprite>(path);
    // Logging does not stop the update: the null goes on to the image, which then does not keep
    // the previous stage's picture.
    if (!sprite) engine::Log::Warning("UI_ActProgress: no stage picture \"{}\"", path);
    return sprite;
}

}  // namespace

void UI_ActProgress::Progress() {
    const UIManager* ui = UIManager::instance();
    const DataManager* data = DataManager::instance();
    const int n = ui && ui->calls.currentStageNo ? ui->calls.currentStageNo() : 1;
    const int M = data ? data->MaxStageCount() : 0;
    if (M <= 0 || n < 1) return;  // no stages to show (the flow controller logs it)
    const int k = (n - 1) % M;  // the table row played, from 0
    if (currentImage) currentImage->sprite = StagePicture(*data, k + 1);
    // Past the last row this falls back to row 1, not to a wrapped row: with M = 20, k = 14 gives
    // row 20, and k = 15 and k = 17 both give row 1.
    if (nextImage) nextImage->sprite = StagePicture(*data, k + 6 > M ? 1 : k + 6);
    // Taken from n, not from k, so the markers keep their cycle of five when M is no multiple of
    // it: with M = 12, stage 13 shows row 1 but p = 2, the third marker.
    const int p = (n - 1) % ACT_STAGES;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i])
            items[i]->SetState(i < p    ? ProgressType::Pass
                               : i == p ? ProgressType::Current
                                        : ProgressType::Disable);
}
