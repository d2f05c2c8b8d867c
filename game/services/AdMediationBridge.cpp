#include "game/services/AdMediationBridge.h"

#include "engine/services/EventLog.h"

RAGSWING_REGISTER_COMPONENT(AdMediationBridge)

void AdMediationBridge::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    engine::EventLog::Append("ads", {{"event", "initialize"}});
}

void AdMediationBridge::ShowBanner(bool show) {
    bannerShown_ = show;
    engine::EventLog::Append("ads", {{"event", show ? "showBanner" : "hideBanner"}});
}
