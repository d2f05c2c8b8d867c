/*
 * Brings the coin counter, key slots and skip button in line with the saved data and the current
 * step. Totals are read from UserDataManager at each refresh; only `prevGold` is remembered, as
 * the start of the next count. The skip button leads through the rewarded video to the nextStage
 * call, which is looked up when the video answers, not when the button is wired.
 */
#include "game/ui/UI_Global.h"

#include <string>

#include "engine/core/FieldCodec.h"
#include "game/data/save/UserDataManager.h"
#include "game/services/AdManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UI_TweenNumberText.h"
#include "game/ui/WireButton.h"

RAGSWING_REGISTER_COMPONENT(UI_Global)

void UI_Global::Reflect(engine::TypeBuilder<UI_Global>& t) {
    t.Field("gold", &UI_Global::gold)
        .Field("skipButton", &UI_Global::skipButton)
        .Field("keyObject", &UI_Global::keyObject)
        .Field("storageKeys", &UI_Global::storageKeys)
        .Field("prevGold", &UI_Global::prevGold);
}

void UI_Global::Awake() {
    WireButton(skipButton.get(), [] {
        // The stage is skipped whatever the video's answer (no network, closed early).
        AdManager::instance()->ShowRewardVideo("Skip", [](int) {
            if (UIManager* ui = UIManager::instance(); ui && ui->calls.nextStage)
                ui->calls.nextStage();
        });
    });
}

void UI_Global::GameStepUI(GameStep gameStep) {
    const bool skip = gameStep == GameStep::Lobby || gameStep == GameStep::FlyReady ||
                      gameStep == GameStep::FlyStart || gameStep == GameStep::Loading ||
                      gameStep == GameStep::None;
    // The keys stay visible on the score board, where the skip button is hidden.
    const bool keys = skip || gameStep == GameStep::ScoreBoard;
    if (skipButton) skipButton->gameObject()->SetActive(skip);
    if (keyObject) keyObject->SetActive(keys);
}

void UI_Global::RefreshCoin(bool goldEffect) {
    const UserDataManager* user = UserDataManager::instance();
    const int total = user ? user->GetCoin() : 0;
    UI_TweenNumberText* counter = gold ? gold->GetComponent<UI_TweenNumberText>() : nullptr;
    // A counter without a number tween takes the other branch and shows the total at once.
    if (goldEffect && counter) {
        counter->Play({int32_t(prevGold), int32_t(total)});  // counts on from what it shows
    } else {
        // A count still running is stopped first, as it could otherwise write over the text set
        // next.
        if (counter && counter->play) counter->Stop();
        if (gold) gold->SetText(std::to_string(total));
    }
    // Set while the tween may still be counting: after a count from 120 to 150, the next one
    // starts at 150 even if the first was cut short.
    prevGold = total;
}

void UI_Global::RefreshKey(bool getKey) {
    const UserDataManager* user = UserDataManager::instance();
    // With 2 saved keys and `getKey`, n is 3 and slots 0 to 2 show. More keys than slots simply
    // fill them all.
    const int n = (user ? user->GetKey() : 0) + (getKey ? 1 : 0);
    for (int i = 0; i < static_cast<int>(storageKeys.size()); ++i)
        if (storageKeys[size_t(i)]) storageKeys[size_t(i)]->SetActive(i < n);
}
