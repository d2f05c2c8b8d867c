#pragma once
// UI_PopupBoxOpen: the reward box, opened when the key slots are full (popup BoxOpen). This plain
// form has one control: every held key opens the next box of the reward list (granted by the flow
// controller), then the game goes on to the next stage. The boxes to tap, the top prize and the
// bonus keys come with the reward popups' own screens.

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/data/tables/Reward.h"
#include "game/ui/UI_Popup.h"

class UI_PopupBoxOpen : public UI_Popup {
    RAGSWING_COMPONENT(UI_PopupBoxOpen, UI_Popup)
public:
    /// The go-on control (scene data): an object with a button.
    engine::Ref<engine::GameObject> next;
    /// The reward list of this opening.
    std::vector<Reward> rewardList;

    void Initialize() override;
    /// [0] the reward list drawn for this opening.
    void OpenPopup(const UIParameters& parameters) override;
    /// Opens one box per held key, in list order, then goes on to the next stage.
    void OpenBoxesAndGoOn();
    static void Reflect(engine::TypeBuilder<UI_PopupBoxOpen>& t);
};
