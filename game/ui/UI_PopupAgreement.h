#pragma once
// UI_PopupAgreement: the terms of service and the privacy policy, shown at start-up until the
// player has accepted them once (popup Agreement). The two links open the maker's pages in the
// system browser and leave the popup open; accepting records the agreement (saved at once), goes
// on with the start-up and closes the popup. There is no way to decline: the game waits here.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/UI_Popup.h"

class UI_PopupAgreement : public UI_Popup {
    RAGSWING_COMPONENT(UI_PopupAgreement, UI_Popup)
public:
    /// Opens the terms of service (scene data).
    engine::Ref<engine::ui::Button> tosButton;
    /// Opens the privacy policy (scene data).
    engine::Ref<engine::ui::Button> policyButton;
    /// Accepts both (scene data).
    engine::Ref<engine::ui::Button> agreeButton;
    /// The start-up's continuation, given when the popup opens; run once, on acceptance.
    std::function<void()> nextAction;

    void Initialize() override;
    /// [0] the continuation of the start-up.
    void OpenPopup(const UIParameters& parameters) override;

    /// The address of one of the maker's pages: the web site (the "webSite" setting) and `page`,
    /// or `koreanPage` when the device's language is Korean, joined by one slash.
    static std::string PageAddress(std::string_view site, std::string_view page,
                                   std::string_view koreanPage, bool korean);

    static void Reflect(engine::TypeBuilder<UI_PopupAgreement>& t);

private:
    /// Opens `page` ("terms/", "privacy/") or its Korean form on the maker's web site.
    void OpenPage(std::string_view page, std::string_view koreanPage);
    void Agree();
};
