#include "game/ui/UIManager.h"

#include "engine/base/Log.h"
#include "engine/core/RunReport.h"

RAGSWING_REGISTER_COMPONENT(UIManager)

bool UIManager::Init() {
    if (!SceneSingleton::Init()) return false;
    currentStep_ = GameStep::Loading;  // shown from creation until the first stage is loaded
    return true;
}

void UIManager::Load(std::function<void()> action) {
    if (action) action();
}

void UIManager::SetUIStep(GameStep step, UIParameters parameters) {
    currentStep_ = step;
    (void)parameters;
    engine::Log::Debug("UI step {}",
                       *engine::EnumTraits<GameStep>::Info().NameOf(static_cast<int>(step)));
}

void UIManager::SetUIPopup(PopupType popup, UIParameters parameters) {
    currentPopup_ = popup;
    popupParameters_ = std::move(parameters);
    engine::Log::Debug("UI popup {}",
                       *engine::EnumTraits<PopupType>::Info().NameOf(static_cast<int>(popup)));
}

void UIManager::RefreshCurrency() {}
