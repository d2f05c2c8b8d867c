#include "game/ui/UI_Result.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/base/Delay.h"
#include "game/data/save/UserDataManager.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(UI_Result)

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Show(const engine::Ref<engine::ui::Button>& button, bool on) {
    if (button) button->gameObject()->SetActive(on);
}

void Wire(const engine::Ref<engine::ui::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

/// The installed call, or nothing when the screen runs without a game above it.
void Call(std::function<void()> UICalls::*call) {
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
        .Method("OnClearNext", &UI_Result::OnClearNext)
        .Method("OnFailRegame", &UI_Result::OnFailRegame)
        .Method("OnFailRetry", &UI_Result::OnFailRetry);
}

void UI_Result::Awake() {
    const char* missing = !clearObject        ? "clearObject"
                          : !failObject       ? "failObject"
                          : !clearNextButton  ? "clearNextButton"
                          : !failRegameButton ? "failRegameButton"
                                              : nullptr;
    if (missing)
        engine::Log::Error("{}: UI_Result.{}: missing; that part of the result screen is absent",
                           gameObject()->name(), missing);
    Wire(clearNextButton, [this] { OnClearNext(); });
    Wire(failRegameButton, [this] { OnFailRegame(); });
    Wire(failRetryButton, [this] { OnFailRetry(); });
}

void UI_Result::OnEnter(const UIParameters& parameters) {
    const bool* clearedEntry = UIParam<bool>(parameters, 0);
    const bool cleared = clearedEntry && *clearedEntry;
    StopPendingRoutine();
    Show(clearObject, cleared);
    Show(particle, cleared);
    Show(failObject, !cleared);
    UIManager* ui = UIManager::instance();
    if (!cleared) {
        pendingRoutine = StartDelay(*this, AUTO_REGAME_TIME, [this] {
            pendingRoutine = {};
            Call(&UICalls::regameStage);
        });
        return;
    }
    if (ui && ui->calls.stageClearAction) ui->calls.stageClearAction();
    const int* multiplier = UIParam<int32_t>(parameters, 1);
    const int coins = ui && ui->calls.currentGetCoin ? ui->calls.currentGetCoin() : 0;
    getCoin = coins * (multiplier ? *multiplier : 1);
    if (scoreBoardGold) scoreBoardGold->text = std::to_string(getCoin);
    Show(clearNextButton, true);
}

void UI_Result::OnClearNext() {
    HideParticle();
    UserDataManager::instance()->AddCoin(getCoin);
    Call(&UICalls::characterReward);
}

void UI_Result::OnFailRegame() {
    HideParticle();
    StopPendingRoutine();
    Call(&UICalls::regameStage);
}

void UI_Result::OnFailRetry() {
    HideParticle();
    Call(&UICalls::retryStage);
}

void UI_Result::OnDisable() {
    StopPendingRoutine();
}

void UI_Result::StopPendingRoutine() {
    if (pendingRoutine) StopCoroutine(std::exchange(pendingRoutine, {}));
}

void UI_Result::HideParticle() {
    Show(particle, false);
}
