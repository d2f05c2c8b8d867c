/*
 * Gives popups empty defaults, so a subclass overrides only what it needs.
 */
#include "game/ui/UI_Popup.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_Popup)

void UI_Popup::Initialize() {}
void UI_Popup::OpenPopup(const UIParameters& /*parameters*/) {}
void UI_Popup::ClosePopup() {}
