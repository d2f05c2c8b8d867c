/*
 * Stores the offered character's number on opening and, on a tap, passes control to the boxReward
 * call if one is installed.
 */
#include "game/ui/UI_PopupCharacterOpen.h"

#include "engine/core/FieldCodec.h"
#include "game/ui/UIManager.h"
#include "game/ui/WireButton.h"

RAGSWING_REGISTER_COMPONENT(UI_PopupCharacterOpen)

void UI_PopupCharacterOpen::Reflect(engine::TypeBuilder<UI_PopupCharacterOpen>& t) {
    t.Field("nextButton", &UI_PopupCharacterOpen::nextButton);
}

void UI_PopupCharacterOpen::Initialize() {
    WireButton(nextButton.get(), [] {
        if (UIManager* ui = UIManager::instance(); ui && ui->calls.boxReward) ui->calls.boxReward();
    });
}

void UI_PopupCharacterOpen::OpenPopup(const UIParameters& parameters) {
    // Without a number in entry 0, getIndex keeps the value of the previous opening.
    if (const int* index = UIParam<int32_t>(parameters, 0)) getIndex = *index;
}
