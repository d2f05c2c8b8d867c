/*
 * Switches the full-screen steps and the popups by using the enum value to find an entry in a
 * list, activating it and passing it the stored parameters, then fits the overlay to the result.
 * Both switches also take back coins still flying, so a coin effect has to start after the switch,
 * not before it. Currency refreshes are passed to the overlay and do nothing without one.
 */
#include "game/ui/UIManager.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/base/Delay.h"
#include "game/goal/EffectManager.h"
#include "game/goal/FlyCoin.h"
#include "game/ui/UI_Popup.h"
#include "game/ui/UI_Step.h"

RAGSWING_REGISTER_COMPONENT(UIManager)

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) {
    t.Field("uiSteps", &UIManager::uiSteps)
        .Field("uiPopups", &UIManager::uiPopups)
        .Field("actProgressUI", &UIManager::actProgressUI)
        .Field("stageProgressUI", &UIManager::stageProgressUI)
        .Field("globalUI", &UIManager::globalUI)
        .Field("effectTranform", &UIManager::effectTranform)
        .Field("goldImage", &UIManager::goldImage)
        .Field("coinSpread", &UIManager::coinSpread)
        .Method("CloseUIPopup", &UIManager::CloseUIPopup);
}

bool UIManager::Init() {
    if (!SceneSingleton::Init()) return false;
    // The popup first: closing the popups would show the global overlay, which the loading step
    // then hides.
    SetUIPopup(PopupType::None);
    SetUIStep(GameStep::Loading);
    return true;
}

void UIManager::Load(std::function<void()> action) {
    // The popups are initialised before action runs, so an action that opens one finds it ready.
    for (const engine::Ref<engine::GameObject>& popup : uiPopups)
        if (UI_Popup* p = popup ? popup->GetComponent<UI_Popup>() : nullptr) p->Initialize();
    if (action) action();
}

void UIManager::SetUIStep(GameStep step, UIParameters parameters) {
    // SetUIPopup reads this to keep the overlay hidden during loading, so it is updated before
    // OnEnter can run.
    currentStep_ = step;
    stepParameters_ = std::move(parameters);
    const int index = static_cast<int>(step);
    // The enum value is the list position: FlyReady (1) shows entry 1. With seven entries, None
    // (7) matches no position and hides them all.
    for (int i = 0; i < static_cast<int>(uiSteps.size()); ++i) {
        engine::GameObject* go = uiSteps[i].get();
        if (!go) continue;
        // The new step is active before its OnEnter, but later entries are not yet switched off
        // then: going from Result (3) to Lobby (0), the lobby enters while the result screen is
        // still active.
        go->SetActive(i == index);
        if (i != index) continue;
        if (UI_Step* s = go->GetComponent<UI_Step>())
            s->OnEnter(stepParameters_);
        else
            engine::Log::Error("{}: UIManager.uiSteps[{}]: the step object carries no UI_Step",
                               go->name(), i);
    }
    if (globalUI) {
        globalUI->GameStepUI(step);
        globalUI->gameObject()->SetActive(step != GameStep::Loading);
    }
    // The act progress belongs to the lobby; the stage progress to the stage being played.
    if (actProgressUI) actProgressUI->gameObject()->SetActive(step == GameStep::Lobby);
    // By exclusion the bar stays up for FlyReady, FlyStart, ScoreBoard and None; a step added to
    // the enum shows it too unless it is listed here.
    if (stageProgressUI)
        stageProgressUI->gameObject()->SetActive(step != GameStep::Lobby && step != GameStep::Result &&
                                                 step != GameStep::Loading &&
                                                 step != GameStep::BathRoom);
    ReturnFlyCoins();
    engine::Log::Debug("UI step {}", *engine::EnumTraits<GameStep>::Info().NameOf(index));
}

void UIManager::SetUIPopup(PopupType popup, UIParameters parameters) {
    currentPopup_ = popup;
    popupParameters_ = std::move(parameters);
    // Closing them all first means that asking for the popup already open switches it off and on
    // again before OpenPopup.
    for (const engine::Ref<engine::GameObject>& go : uiPopups)
        if (go) go->SetActive(false);
    // None has no entry, so positions are one below the enum value: BoxOpen (1) is entry 0,
    // Agreement (6) is entry 5, and None gives -1, which opens nothing.
    const int index = static_cast<int>(popup) - 1;
    if (index >= 0 && index < static_cast<int>(uiPopups.size()) && uiPopups[index]) {
        engine::GameObject* go = uiPopups[index].get();
        go->SetActive(true);
        if (UI_Popup* p = go->GetComponent<UI_Popup>())
            p->OpenPopup(popupParameters_);
        else
            engine::Log::Error("{}: UIManager.uiPopups[{}]: the popup object carries no UI_Popup",
                               go->name(), index);
    }
    // The overlay steps aside for the character reward, and stays hidden while the loading step
    // shows: its skip button must not lead past the terms.
    if (globalUI)
        globalUI->gameObject()->SetActive(popup != PopupType::CharacterReward &&
                                          currentStep_ != GameStep::Loading);
    ReturnFlyCoins();
    engine::Log::Debug("UI popup {}",
                       *engine::EnumTraits<PopupType>::Info().NameOf(static_cast<int>(popup)));
}

void UIManager::RefreshCurrency() {
    RefreshCoin(false);
    RefreshKey(false);
}

void UIManager::RefreshCoin(bool goldEffect) {
    if (globalUI) globalUI->RefreshCoin(goldEffect);
}

void UIManager::RefreshKey(bool getKey) {
    if (globalUI) globalUI->RefreshKey(getKey);
}

void UIManager::ReturnFlyCoins() {
    // The list still holds coins that have since been switched off, so only active ones are
    // returned. The counter refresh that GenerateCoinEffect scheduled is not cancelled here.
    for (const engine::Ref<Effect>& coin : effectList)
        if (coin && coin->gameObject()->activeSelf()) coin->ReturnEffect();
    effectList.clear();
}

void UIManager::GenerateCoinEffect(int flyCoinCount, const engine::ui::Image* startGold) {
    EffectManager* effects = EffectManager::instance();
    // Without a start image the coins leave from the world origin; without a gold image they end
    // where they started.
    const engine::Vector3 start = startGold ? startGold->transform()->position() : engine::Vector3();
    const engine::Vector3 target = goldImage ? goldImage->transform()->position() : start;
    for (int i = 0; i < flyCoinCount && effects; ++i) {
        auto* coin = dynamic_cast<FlyCoin*>(effects->GenerateEffect(
            effectTranform ? effectTranform.get() : transform(), EffectType::flyCoin));
        if (!coin) break;  // the pool logged why
        // Canvas units to world: the canvas's scale (its world units are screen pixels).
        const float s = transform()->lossyScale().x * coinSpread;
        const engine::Vector3 spread(engine::Random::Range(-s, s), engine::Random::Range(-s, s), 0);
        // The two times sum to the same for each coin: of 5 coins, the first gets 0 and 7 steps,
        // the last 4 and 3, so both come to 7 steps plus COIN_MOVE_DELAY.
        coin->SetEffect(start, float(i) * COIN_STEP, start + spread,
                        float(flyCoinCount - i + 2) * COIN_STEP + COIN_MOVE_DELAY, target);
        // Remembered so that the next step or popup switch can return the coin early.
        effectList.emplace_back(coin);
    }
    // Scheduled even when no coin could be made, so the counter still catches up.
    engine::Ref<UIManager> self(this);
    StartDelay(*this, float(flyCoinCount) * COIN_STEP + COIN_COUNT_DELAY, [self] {
        if (self) self->RefreshCoin(true);
    });
}

UI_ActProgress& UIManager::ActProgress() {
    // A missing component is created on the first call and kept, so the returned reference is
    // valid without scene data and later calls give the same one.
    if (!actProgressUI) actProgressUI = gameObject()->AddComponent<UI_ActProgress>();
    return *actProgressUI;
}

UI_StageProgress& UIManager::StageProgress() {
    if (!stageProgressUI) stageProgressUI = gameObject()->AddComponent<UI_StageProgress>();
    return *stageProgressUI;
}
