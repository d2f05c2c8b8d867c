/*
 * Ends an attempt: OnEnter picks the clear or the failure side, and each action then hides the
 * controls and hands the flow on through UIManager's calls. Two flags guard this. answering_
 * blocks taps while an answer is pending, and a refused retry resets it; paid_ is reset by OnEnter
 * alone, so one entry pays its coins once. The failure side also runs a timed regame, which a tap
 * on either failure action, hiding the screen or a new entry cancels.
 */
#include "game/ui/UI_Result.h"

#include <string>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/base/Delay.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"
#include "game/services/AdManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WireButton.h"

RAGSWING_REGISTER_COMPONENT(UI_Result)

namespace {

// Both overloads skip an empty reference, so scene objects that are not set need no checks at the
// places that call them.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Switches the button's whole object, not just its component.
void Show(const engine::Ref<engine::ui::Button>& button, bool on) {
    if (button) button->gameObject()->SetActive(on);
}

/// The installed call, or nothing when the screen runs without a game above it.
void Call(std::function<void()> UICalls::*call) {
    // The pointer to member lets one helper reach any call without arguments; nothing happens if
    // there is no manager or the call is not installed.
    if (UIManager* ui = UIManager::instance(); ui && ui->calls.*call) (ui->calls.*call)();
}

}  // namespace

void UI_Result::Reflect(engine::TypeBuilder<UI_Result>& t) {
    t.Field("particle", &UI_Result::particle)
        .Field("clearObject", &UI_Result::clearObject)
        .Field("failObject", &UI_Result::failObject)
        .Field("clearNextButton", &UI_Result::clearNextButton)
        .Field("failRegameButton", &UI_Result::failRegameButton)
        .Field("failRetryButton", &UI_Result::failRetryButton)
        .Field("scoreBoardGold", &UI_Result::scoreBoardGold)
        .Field("x3AdButton", &UI_Result::x3AdButton)
        .Field("x4AdButton", &UI_Result::x4AdButton)
        .Field("x5AdButton", &UI_Result::x5AdButton)
        .Field("adNextButton", &UI_Result::adNextButton)
        .Method("OnClearNext", &UI_Result::OnClearNext)
        .Method("OnFailRegame", &UI_Result::OnFailRegame)
        .Method("OnFailRetry", &UI_Result::OnFailRetry);
}

void UI_Result::Awake() {
    // Only the first missing field in this order is named, so a second one shows up in the log
    // once the first is set.
    const char* missing = !clearObject        ? "clearObject"
                          : !failObject       ? "failObject"
                          : !clearNextButton  ? "clearNextButton"
                          : !failRegameButton ? "failRegameButton"
                                              : nullptr;
    if (missing)
        engine::Log::Error("{}: UI_Result.{}: missing; that part of the result screen is absent",
                           gameObject()->name(), missing);
    WireButton(clearNextButton.get(), [this] { OnClearNext(); });
    WireButton(failRegameButton.get(), [this] { OnFailRegame(); });
    WireButton(failRetryButton.get(), [this] { OnFailRetry(); });
    WireButton(x3AdButton.get(), [this] { OnRewardX(3); });
    WireButton(x4AdButton.get(), [this] { OnRewardX(4); });
    WireButton(x5AdButton.get(), [this] { OnRewardX(5); });
}

void UI_Result::OnEnter(const UIParameters& parameters) {
    const bool* clearedEntry = UIParam<bool>(parameters, 0);
    const bool cleared = clearedEntry && *clearedEntry;
    // A timer left from an earlier failure must not fire into the new result, so it is stopped
    // before any state is set.
    StopPendingRoutine();
    paid_ = false;
    answering_ = false;
    Show(clearObject, cleared);
    Show(particle, cleared);
    Show(failObject, !cleared);
    Show(adNextButton, false);
    UIManager* ui = UIManager::instance();
    if (!cleared) {
        // The previous answer's HideActions switched these off, so each failure has to show them
        // again.
        Show(failRegameButton, true);
        Show(failRetryButton, true);
        StartAutoRegame();
        return;
    }
    if (ui && ui->calls.stageClearAction) ui->calls.stageClearAction();
    const int* multiplier = UIParam<int32_t>(parameters, 1);
    const int coins = ui && ui->calls.currentGetCoin ? ui->calls.currentGetCoin() : 0;
    // 40 coins with a goal multiplier of 3 give 120; without a multiplier entry the 40 stay as
    // they are.
    getCoin = coins * (multiplier ? *multiplier : 1);
    const DataManager* data = DataManager::instance();
    // The ratio from the data table selects the one video offer to show. A value other than 3, 4
    // or 5, or no table at all, shows none.
    const int m = data ? data->GetScoreBoardADRatio() : 0;
    if (scoreBoardGold) scoreBoardGold->text = std::to_string(getCoin);
    // A multiple of nothing is nothing: no video is offered for a clear without coins.
    const bool offer = getCoin > 0;
    Show(x3AdButton, offer && m == 3);
    Show(x4AdButton, offer && m == 4);
    Show(x5AdButton, offer && m == 5);
    Show(clearNextButton, true);
}

void UI_Result::StartAutoRegame() {
    pendingRoutine = StartDelay(*this, AUTO_REGAME_TIME, [this] {
        // This delay has already run out, so its handle is dropped first; otherwise
        // StopPendingRoutine would try to stop it when the regame hides the screen.
        pendingRoutine = {};
        HideActions();
        answering_ = true;
        Call(&UICalls::regameStage);
    });
}

void UI_Result::HideActions() {
    for (const engine::Ref<engine::ui::Button>* b :
         {&clearNextButton, &x3AdButton, &x4AdButton, &x5AdButton, &failRegameButton,
          &failRetryButton})
        Show(*b, false);
}

void UI_Result::OnClearNext() {
    if (paid_ || answering_) return;
    // Both flags are set before anything else happens, so a second tap, here or on a multiplier,
    // returns at the check above.
    paid_ = answering_ = true;
    HideActions();
    HideParticle();
    UserDataManager::instance()->AddCoin(getCoin);
    Call(&UICalls::characterReward);
}

void UI_Result::OnRewardX(int multiplier) {
    if (paid_ || answering_) return;
    paid_ = answering_ = true;
    HideActions();
    engine::Ref<UI_Result> self(this);
    // Worked out now and captured by value, so the amount paid does not depend on getCoin when the
    // video ends.
    const int coins = getCoin * multiplier;
    // Whatever the video's answer, the multiplied coins are granted (no network, closed early).
    AdManager::instance()->ShowRewardVideo(fmt::format("RewardX{}", multiplier), [self,
                                                                                  coins](int) {
        // The screen may be gone by the time the video answers; the reference is tested before any
        // use.
        if (!self) return;
        UI_Result& screen = *self;
        if (screen.scoreBoardGold) screen.scoreBoardGold->text = std::to_string(coins);
        UserDataManager::instance()->AddCoin(coins);
        // Whole hundreds only: 250 coins times 3 are 750, which send 7 fly coins and make the wait
        // below 7 * 0.02 + 2 = 2.14 seconds. The full 750 are still paid.
        const int flyCoins = coins / COINS_PER_FLY_COIN;
        UIManager* ui = UIManager::instance();
        engine::ui::Image* start =
            screen.adNextButton ? screen.adNextButton->GetComponent<engine::ui::Image>() : nullptr;
        if (ui) ui->GenerateCoinEffect(flyCoins, start);
        StartDelay(screen, float(flyCoins) * FLY_COIN_STEP + REWARD_WAIT_TIME, [self] {
            if (!self) return;
            self->HideParticle();
            Call(&UICalls::characterReward);
        });
    });
}

void UI_Result::OnFailRegame() {
    if (answering_) return;
    answering_ = true;
    HideActions();
    HideParticle();
    // Without this the automatic regame could start a second one after the tap.
    StopPendingRoutine();
    Call(&UICalls::regameStage);
}

void UI_Result::OnFailRetry() {
    if (answering_) return;
    answering_ = true;
    HideActions();
    HideParticle();
    // The countdown must not send the player away while the retry's answer is pending; a refusal
    // starts it again from the full time.
    StopPendingRoutine();
    UIManager* ui = UIManager::instance();
    if (!ui || !ui->calls.retryStage) return;
    engine::Ref<UI_Result> self(this);
    ui->calls.retryStage([self](bool goesAhead) {
        // Nothing is restored when the retry goes ahead or the screen is no longer visible, so no
        // new countdown starts on a hidden screen.
        if (!self || goesAhead || !self->gameObject()->activeInHierarchy()) return;
        // The player stays on the failure screen: its actions and its automatic regame return.
        self->answering_ = false;
        Show(self->failRegameButton, true);
        Show(self->failRetryButton, true);
        self->StartAutoRegame();
    });
}

void UI_Result::OnDisable() {
    StopPendingRoutine();
}

void UI_Result::StopPendingRoutine() {
    // The member is emptied before the routine is stopped, so calling this again does nothing.
    if (pendingRoutine) StopCoroutine(std::exchange(pendingRoutine, {}));
}

void UI_Result::HideParticle() {
    Show(particle, false);
}
