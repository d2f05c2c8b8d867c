#pragma once
// UIManager: the one place through which the game changes what the screen shows: one full-screen
// step per GameStep (exactly one shown), one popup per PopupType but None (at most one open,
// independent of the step), and the stage and act progress widgets. Every change goes through
// SetUIStep and SetUIPopup with the parameter list the entered step or opened popup reads.
//
// Scene data (the UIManager prefab): `uiSteps` holds the step objects at the index of their
// GameStep value (8 entries), `uiPopups` the popup for PopupType k at index k - 1 (6 entries);
// each carries a UI_Step or UI_Popup. A manager without them (a test's bare one) still keeps the
// current step and popup, so the flow can be followed.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/base/SceneSingleton.h"
#include "game/ui/GameStep.h"
#include "game/ui/UICalls.h"
#include "game/ui/UIParameter.h"
#include "engine/ui/Image.h"
#include "game/goal/Effect.h"
#include "game/ui/UI_ActProgress.h"
#include "game/ui/UI_Global.h"
#include "game/ui/UI_StageProgress.h"

class UIManager : public SceneSingleton<UIManager> {
    RAGSWING_COMPONENT(UIManager, SceneSingleton<UIManager>)
public:
    /// The step objects, at the index of their GameStep value (scene data).
    std::vector<engine::Ref<engine::GameObject>> uiSteps;
    /// The popup objects, PopupType k at index k - 1 (scene data).
    std::vector<engine::Ref<engine::GameObject>> uiPopups;
    /// The act and stage progress widgets (scene data; made on this object when missing).
    engine::Ref<UI_ActProgress> actProgressUI;
    engine::Ref<UI_StageProgress> stageProgressUI;
    /// The global overlay: coins, keys, the skip button (scene data; may be empty).
    engine::Ref<UI_Global> globalUI;
    /// Where fly coins are made (a node of the canvas), and the counter's coin icon they fly to
    /// (scene data).
    engine::Ref<engine::Transform> effectTranform;
    engine::Ref<engine::ui::Image> goldImage;
    /// How far a fly coin pops out from where the coins were won, each way, canvas units (scene
    /// data).
    float coinSpread = 2.0f;
    /// The fly coins in flight.
    std::vector<engine::Ref<Effect>> effectList;

    /// What the screens ask of the flow controller and the stage (installed by the controller).
    UICalls calls;

    /// Initializes every popup, then reports.
    void Load(std::function<void()> action) override;

    /// Shows the step `step` alone and enters it with `parameters` (again when already shown).
    void SetUIStep(GameStep step, UIParameters parameters = {});
    /// Closes every popup and opens `popup` (unless None) with `parameters`.
    void SetUIPopup(PopupType popup, UIParameters parameters = {});
    /// SetUIPopup(None), for a popup's close control in the scene.
    void CloseUIPopup() { SetUIPopup(PopupType::None); }
    /// The component of kind T on the first step object that has one, or null.
    template <class T>
    T* GetUIStep() const {
        for (const engine::Ref<engine::GameObject>& step : uiSteps)
            if (T* t = step ? step->GetComponent<T>() : nullptr) return t;
        return nullptr;
    }

    /// Refreshes the coin and key display from the save.
    void RefreshCurrency();
    /// The coin counter: counting up to the saved total when `goldEffect`, else at once.
    void RefreshCoin(bool goldEffect);
    /// The key slots: the saved keys, plus one when `getKey` (a key held in the current flight).
    void RefreshKey(bool getKey);
    /// `flyCoinCount` coins fly from `startGold` to the counter's coin icon; the counter counts up
    /// once they have arrived.
    void GenerateCoinEffect(int flyCoinCount, const engine::ui::Image* startGold);

    /// Seconds of the coins' flight before the counter counts, and each coin's stagger.
    static constexpr float COIN_COUNT_DELAY = 1.1f;
    static constexpr float COIN_STEP = 0.02f;
    static constexpr float COIN_MOVE_DELAY = 0.5f;

    UI_ActProgress& ActProgress();
    UI_StageProgress& StageProgress();

    GameStep currentStep() const { return currentStep_; }
    PopupType currentPopup() const { return currentPopup_; }
    /// The parameters the current step was entered with and the open popup was given.
    const UIParameters& stepParameters() const { return stepParameters_; }
    const UIParameters& popupParameters() const { return popupParameters_; }

    static void Reflect(engine::TypeBuilder<UIManager>& t);

protected:
    bool Init() override;

private:
    /// Every fly coin still shown goes back to its pool.
    void ReturnFlyCoins();

    GameStep currentStep_ = GameStep::Loading;
    PopupType currentPopup_ = PopupType::None;
    UIParameters stepParameters_;
    UIParameters popupParameters_;
};
