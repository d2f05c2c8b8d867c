/*
 * Shows the first parameter as a message, or hides the message object when there is no text.
 */
#include "game/ui/UI_Loading.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

RAGSWING_REGISTER_COMPONENT(UI_Loading)

void UI_Loading::Reflect(engine::TypeBuilder<UI_Loading>& t) {
    t.Field("message", &UI_Loading::message);
}

void UI_Loading::OnEnter(const UIParameters& parameters) {
    if (!message) return;
    // Null for an entry of another kind too, which then hides the message.
    const std::string* text = UIParam<std::string>(parameters, 0);
    if (text) message->text = *text;
    message->gameObject()->SetActive(text != nullptr);
}
