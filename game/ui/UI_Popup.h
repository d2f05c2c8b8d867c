#pragma once
// UI_Popup: the base of every popup. UIManager opens at most one at a time, independent of the
// step; a popup is hidden by switching its object off alone and gets no notice of it.

#include "engine/core/Component.h"
#include "game/ui/UIParameter.h"

class UI_Popup : public engine::Component {
    RAGSWING_COMPONENT(UI_Popup, engine::Component)
public:
    /// Called once for every popup when UIManager loads: buttons are wired here (old listeners
    /// removed first), so a popup works from its first opening on.
    virtual void Initialize();
    /// The popup was just opened with `parameters`.
    virtual void OpenPopup(const UIParameters& parameters);
    /// Part of the popup interface; the manager never calls it (hiding is deactivation).
    virtual void ClosePopup();
};
