#include "game/ui/UIManager.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "game/ui/UI_Popup.h"
#include "game/ui/UI_Step.h"

RAGSWING_REGISTER_COMPONENT(UIManager)

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) {
    t.Field("uiSteps", &UIManager::uiSteps)
        .Field("uiPopups", &UIManager::uiPopups)
        .Field("actProgressUI", &UIManager::actProgressUI)
        .Field("stageProgressUI", &UIManager::stageProgressUI);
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
    for (const engine::Ref<engine::GameObject>& popup : uiPopups)
        if (UI_Popup* p = popup ? popup->GetComponent<UI_Popup>() : nullptr) p->Initialize();
    if (action) action();
}

void UIManager::SetUIStep(GameStep step, UIParameters parameters) {
    currentStep_ = step;
    stepParameters_ = std::move(parameters);
    const int index = static_cast<int>(step);
    for (int i = 0; i < static_cast<int>(uiSteps.size()); ++i) {
        engine::GameObject* go = uiSteps[i].get();
        if (!go) continue;
        go->SetActive(i == index);
        if (i != index) continue;
        if (UI_Step* s = go->GetComponent<UI_Step>())
            s->OnEnter(stepParameters_);
        else
            engine::Log::Error("{}: UIManager.uiSteps[{}]: the step object carries no UI_Step",
                               go->name(), i);
    }
    // The act progress belongs to the lobby; the stage progress to the stage being played.
    if (actProgressUI) actProgressUI->gameObject()->SetActive(step == GameStep::Lobby);
    if (stageProgressUI)
        stageProgressUI->gameObject()->SetActive(step != GameStep::Lobby && step != GameStep::Result &&
                                                 step != GameStep::Loading &&
                                                 step != GameStep::BathRoom);
    engine::Log::Debug("UI step {}", *engine::EnumTraits<GameStep>::Info().NameOf(index));
}

void UIManager::SetUIPopup(PopupType popup, UIParameters parameters) {
    currentPopup_ = popup;
    popupParameters_ = std::move(parameters);
    for (const engine::Ref<engine::GameObject>& go : uiPopups)
        if (go) go->SetActive(false);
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
    engine::Log::Debug("UI popup {}",
                       *engine::EnumTraits<PopupType>::Info().NameOf(static_cast<int>(popup)));
}

void UIManager::RefreshCurrency() {
    RefreshCoin(false);
    RefreshKey(false);
}

// The coin counter and the key slots belong to the global overlay, which comes with the play
// screens; until then there is nothing on screen to refresh.
void UIManager::RefreshCoin(bool /*goldEffect*/) {}
void UIManager::RefreshKey(bool /*getKey*/) {}

UI_ActProgress& UIManager::ActProgress() {
    if (!actProgressUI) actProgressUI = gameObject()->AddComponent<UI_ActProgress>();
    return *actProgressUI;
}

UI_StageProgress& UIManager::StageProgress() {
    if (!stageProgressUI) stageProgressUI = gameObject()->AddComponent<UI_StageProgress>();
    return *stageProgressUI;
}
