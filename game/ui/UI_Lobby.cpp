/*
 * Runs the lobby: OnEnter sets the stage name and decides both new-item badges by comparing the
 * saved coins with a threshold worked out from the data tables and what the player owns. Awake
 * wires the controls, and their taps end in UIManager: play goes there directly, the shop and the
 * bathroom from an interstitial's callback. Badges are worked out on entry alone, so a change in
 * coins or possessions shows at the next OnEnter.
 */
#include "game/ui/UI_Lobby.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"
#include "game/services/AdManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WireButton.h"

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
    if (!startButton)
        engine::Log::Error("{}: UI_Lobby.startButton: no play control; the lobby cannot start",
                           gameObject()->name());
    WireButton(startButton.get(), [this] { OnStart(); });
    WireButton(customizeButton.get(), [this] { OnCustomize(); });
    WireButton(bathRoomButton.get(), [this] { OnBathRoom(); });
}

void UI_Lobby::OnEnter(const UIParameters& parameters) {
    if (const std::string* name = UIParam<std::string>(parameters, 0); name && stageNo)
        stageNo->text = *name;
    const UserDataManager* user = UserDataManager::instance();
    // Without user data the coins count as 0, and both thresholds then return INT32_MAX, so
    // neither badge shows.
    const int coins = user ? user->GetCoin() : 0;
    if (customizeNewObject) customizeNewObject->SetActive(coins >= CustomizeThreshold());
    if (bathRoomNewObject) bathRoomNewObject->SetActive(coins >= BathRoomThreshold());
}

int UI_Lobby::CustomizeThreshold() {
    const DataManager* data = DataManager::instance();
    const UserDataManager* user = UserDataManager::instance();
    if (!data || !user) return INT32_MAX;
    // One waiting character settles the matter: a threshold of 0 is met even by a balance of 0, so
    // the bar prices no longer count.
    for (int no = 0; no < data->CharacterCount(); ++no)
        if (user->IsContainsADCharacter(no)) return 0;
    int lowest = INT32_MAX;
    // Bars are numbered from 0. With unowned bars at 300 and 500 and an owned one at 100 the
    // result is 300, so 320 coins show the badge.
    for (int no = 0; no < data->HorizontalbarCount(); ++no)
        if (!user->IsContainsHorizontalBar(no))
            lowest = std::min(lowest, data->GetHorizontalBarData(no).price);
    return lowest;
}

int UI_Lobby::BathRoomThreshold() {
    const DataManager* data = DataManager::instance();
    const UserDataManager* user = UserDataManager::instance();
    if (!data || !user) return INT32_MAX;
    int lowest = INT32_MAX;
    for (int type = 0; type < BATHROOM_ITEM_TYPE_COUNT; ++type) {
        const auto kind = static_cast<BathRoomItemType>(type);
        // Item numbers start at 1 and include the count itself, unlike the bars' numbers. The
        // minimum is taken over all item types together.
        for (int no = 1; no <= data->GetBathRoomItemCount(kind); ++no)
            if (!user->IsContainsBathRoomItem(kind, no))
                lowest = std::min(lowest, data->GetBathRoomItemData(kind, no).cost);
    }
    return lowest;
}

void UI_Lobby::OnCustomize() {
    // The callback ignores the result and captures nothing of the lobby, so it does not depend on
    // this screen still existing when the interstitial ends.
    AdManager::instance()->ShowInterstitial([](int) {
        if (UIManager* ui = UIManager::instance()) ui->SetUIPopup(PopupType::Customize);
    });
}

void UI_Lobby::OnBathRoom() {
    AdManager::instance()->ShowInterstitial([](int) {
        if (UIManager* ui = UIManager::instance(); ui && ui->calls.enterBathRoom)
            ui->calls.enterBathRoom();
    });
}

void UI_Lobby::OnStart() {
    if (UIManager* ui = UIManager::instance(); ui && ui->calls.moveToFlyReady)
        ui->calls.moveToFlyReady();
}
