#pragma once
// UIManager: the full-screen UI steps and the popups. Every change of step or popup goes through
// SetUIStep and SetUIPopup. The screens themselves join with the UI issue; until then the manager
// keeps the current step and popup so the flow and its tests can follow them.

#include <functional>

#include "game/base/SceneSingleton.h"
#include "game/ui/GameStep.h"
#include "game/ui/UIParameter.h"

class UIManager : public SceneSingleton<UIManager> {
    RAGSWING_COMPONENT(UIManager, SceneSingleton<UIManager>)
public:
    void Load(std::function<void()> action) override;

    void SetUIStep(GameStep step, UIParameters parameters = {});
    void SetUIPopup(PopupType popup, UIParameters parameters = {});
    /// Refreshes the coin and key display from the save.
    void RefreshCurrency();

    GameStep currentStep() const { return currentStep_; }
    PopupType currentPopup() const { return currentPopup_; }
    /// The parameters the open popup was given (the agreement popup's continuation, ...).
    const UIParameters& popupParameters() const { return popupParameters_; }

protected:
    bool Init() override;

private:
    GameStep currentStep_ = GameStep::Loading;
    PopupType currentPopup_ = PopupType::None;
    UIParameters popupParameters_;
};
