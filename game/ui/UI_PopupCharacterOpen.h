#pragma once
// UI_PopupCharacterOpen: the character reward after a cleared stage (popup CharacterReward). This
// plain form shows the character offered and one control that goes on to the reward box; the
// gauge's fill and the claim by rewarded video come with the reward popups' own screens.

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/UI_Popup.h"

class UI_PopupCharacterOpen : public UI_Popup {
    RAGSWING_COMPONENT(UI_PopupCharacterOpen, UI_Popup)
public:
    /// Goes on to the reward box (scene data): GameManager.BoxReward.
    engine::Ref<engine::ui::Button> nextButton;
    /// The character number offered.
    int getIndex = 0;

    void Initialize() override;
    /// [0] the character number, [1] the gauge points won.
    void OpenPopup(const UIParameters& parameters) override;
    static void Reflect(engine::TypeBuilder<UI_PopupCharacterOpen>& t);
};
