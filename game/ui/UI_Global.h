#pragma once
// UI_Global: the overlay above every step: the coin counter (counting up when coins are won), the
// key slots (filled by the saved keys and one picked up in the current attempt), and the button
// that skips the current stage after a rewarded video. Hidden while the loading step shows, so
// nothing on it can be reached before the terms are accepted.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/GameStep.h"

class UI_Global : public engine::Component {
    RAGSWING_COMPONENT(UI_Global, engine::Component)
public:
    /// The coin counter (scene data); it may carry a number tween that counts.
    engine::Ref<engine::ui::Text> gold;
    /// Skips the current stage after a rewarded video (scene data).
    engine::Ref<engine::ui::Button> skipButton;
    /// The key display, holding the key slots (scene data).
    engine::Ref<engine::GameObject> keyObject;
    /// One key icon per slot, in slot order (scene data).
    std::vector<engine::Ref<engine::GameObject>> storageKeys;
    /// The coin total the counter last showed.
    int prevGold = 0;

    /// Shows or hides the skip button and the key display for `gameStep`.
    void GameStepUI(GameStep gameStep);
    /// The counter to the saved coin total: counting up from what it shows when `goldEffect`,
    /// else at once.
    void RefreshCoin(bool goldEffect);
    /// Key slot i shown exactly when i < the saved keys (+1 when `getKey`: picked up in the
    /// current attempt, not yet saved).
    void RefreshKey(bool getKey);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UI_Global>& t);
};
