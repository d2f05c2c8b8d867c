#include "game/services/AdMediationBridge.h"

#include "engine/services/EventLog.h"
#include "game/services/AdManager.h"

RAGSWING_REGISTER_COMPONENT(AdMediationBridge)

void AdMediationBridge::Reflect(engine::TypeBuilder<AdMediationBridge>& t) {
    t.Field("minLevel", &AdMediationBridge::minLevel)
        .Field("firstDelay", &AdMediationBridge::firstDelay)
        .Field("normalDelay", &AdMediationBridge::normalDelay);
}

void AdMediationBridge::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (AdManager* ads = AdManager::instance()) ads->Initialize(minLevel, firstDelay, normalDelay);
    engine::EventLog::Append("ads", {{"event", "initialize"}});
}

void AdMediationBridge::ShowBanner(bool show) {
    bannerShown_ = show;
    engine::EventLog::Append("ads", {{"event", show ? "showBanner" : "hideBanner"}});
}

void AdMediationBridge::ShowInterstitial(std::function<void(int)> finish) {
    if (provider)
        provider->ShowInterstitial(std::move(finish));
    else if (finish)
        finish(0);
}

void AdMediationBridge::ShowRewardVideo(std::function<void(int)> callback) {
    if (provider)
        provider->ShowRewardVideo(std::move(callback));
    else if (callback)
        callback(0);
}
