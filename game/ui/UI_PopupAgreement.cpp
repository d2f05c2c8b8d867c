/*
 * Holds the start-up at the agreement popup. Initialize wires the buttons once, OpenPopup stores
 * the continuation it is handed, and Agree takes it out and runs it. The two page links change no
 * state here, so they can be tapped any number of times before accepting.
 */
#include "game/ui/UI_PopupAgreement.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/FieldCodec.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/UrlOpener.h"
#include "game/data/save/UserDataManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WireButton.h"

RAGSWING_REGISTER_COMPONENT(UI_PopupAgreement)

void UI_PopupAgreement::Reflect(engine::TypeBuilder<UI_PopupAgreement>& t) {
    t.Field("tosButton", &UI_PopupAgreement::tosButton)
        .Field("policyButton", &UI_PopupAgreement::policyButton)
        .Field("agreeButton", &UI_PopupAgreement::agreeButton);
}

void UI_PopupAgreement::Initialize() {
    // The field name is passed along so that the log says which scene reference is empty.
    const auto wire = [this](const engine::Ref<engine::ui::Button>& button, const char* field,
                             std::function<void()> action) {
        if (!button)
            engine::Log::Error("{}: UI_PopupAgreement.{}: no button", gameObject()->name(), field);
        WireButton(button.get(), std::move(action));
    };
    wire(tosButton, "tosButton", [this] { OpenPage("terms/", "termskr/"); });
    wire(policyButton, "policyButton", [this] { OpenPage("privacy/", "privacykr/"); });
    wire(agreeButton, "agreeButton", [this] { Agree(); });
}

void UI_PopupAgreement::OpenPopup(const UIParameters& parameters) {
    const auto* next = UIParam<std::function<void()>>(parameters, 0);
    // An opening without a continuation also clears one left from an earlier opening, so Agree
    // cannot run a stale one.
    nextAction = next ? *next : std::function<void()>();
    if (!nextAction)
        engine::Log::Error("UI_PopupAgreement: opened without the start-up's continuation");
}

std::string UI_PopupAgreement::PageAddress(std::string_view site, std::string_view page,
                                           std::string_view koreanPage, bool korean) {
    // The site "x" and the page "terms/" give "x/terms/", and so does "x/". An empty site gets no
    // slash and leaves "terms/" alone.
    std::string address(site);
    if (!address.empty() && address.back() != '/') address += '/';
    address += korean ? koreanPage : page;
    return address;
}

void UI_PopupAgreement::OpenPage(std::string_view page, std::string_view koreanPage) {
    const bool korean = engine::DeviceInfo::Get().language == engine::SystemLanguage::Korean;
    engine::Url::Open(
        PageAddress(engine::Settings::Get().GetString("webSite"), page, koreanPage, korean));
}

void UI_PopupAgreement::Agree() {
    // The continuation runs once: a second tap before the popup closes starts nothing again.
    std::function<void()> next = std::exchange(nextAction, {});
    // The agreement is recorded before the continuation runs, so start-up code that reads it finds
    // it set.
    if (UserDataManager* user = UserDataManager::instance()) user->SetAgreement(true);
    if (next) next();
    if (UIManager* ui = UIManager::instance()) ui->SetUIPopup(PopupType::None);
}
