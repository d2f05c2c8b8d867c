#include "game/ui/UI_Lobby.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(UI_Lobby)

void UI_Lobby::Reflect(engine::TypeBuilder<UI_Lobby>& t) {
    t.Field("startButton", &UI_Lobby::startButton)
        .Field("customizeButton", &UI_Lobby::customizeButton)
        .Field("bathRoomButton", &UI_Lobby::bathRoomButton)
        .Field("customizeNewObject", &UI_Lobby::customizeNewObject)
        .Field("bathRoomNewObject", &UI_Lobby::bathRoomNewObject)
        .Field("stageNo", &UI_Lobby::stageNo)
        .Method("OnStart", &UI_Lobby::OnStart);
}

void UI_Lobby::Awake() {
    if (!startButton) {
        engine::Log::Error("{}: UI_Lobby.startButton: no play control; the lobby cannot start",
                           gameObject()->name());
        return;
    }
    startButton->onClick.RemoveAllListeners();
    startButton->onClick.AddListener([this] { OnStart(); });
}

void UI_Lobby::OnEnter(const UIParameters& parameters) {
    if (const std::string* name = UIParam<std::string>(parameters, 0); name && stageNo)
        stageNo->text = *name;
}

void UI_Lobby::OnStart() {
    if (UIManager* ui = UIManager::instance(); ui && ui->calls.moveToFlyReady)
        ui->calls.moveToFlyReady();
}
