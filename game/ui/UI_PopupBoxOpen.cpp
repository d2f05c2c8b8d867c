/*
 * Spends the player's keys on the reward list. OpenPopup copies the list, and the tap wired in
 * Initialize walks it, granting rewards by index through UIManager's calls before asking for the
 * next stage.
 */
#include "game/ui/UI_PopupBoxOpen.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/data/save/UserDataManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WireButton.h"

RAGSWING_REGISTER_COMPONENT(UI_PopupBoxOpen)

void UI_PopupBoxOpen::Reflect(engine::TypeBuilder<UI_PopupBoxOpen>& t) {
    t.Field("next", &UI_PopupBoxOpen::next);
}

void UI_PopupBoxOpen::Initialize() {
    WireButton(next ? next->GetComponent<engine::ui::Button>() : nullptr,
               [this] { OpenBoxesAndGoOn(); });
}

void UI_PopupBoxOpen::OpenPopup(const UIParameters& parameters) {
    const std::vector<Reward>* list = UIParam<std::vector<Reward>>(parameters, 0);
    // A missing list replaces the old one with an empty one: the tap then spends no key and just
    // goes on.
    rewardList = list ? *list : std::vector<Reward>{};
}

void UI_PopupBoxOpen::OpenBoxesAndGoOn() {
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    UserDataManager* user = UserDataManager::instance();
    // Whichever runs out first, rewards or keys, ends the loop; the key count is read anew after
    // each UseKey.
    for (int i = 0; i < static_cast<int>(rewardList.size()) && user->GetKey() > 0; ++i) {
        if (ui->calls.getReward) ui->calls.getReward(i);
        user->UseKey();
    }
    if (ui->calls.nextStage) ui->calls.nextStage();
}
