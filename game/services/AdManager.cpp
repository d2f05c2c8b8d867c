/*
 * Decides whether an ad may be requested, passes the request to the mediation bridge and reports
 * how it ended. Both kinds of ad share one countdown: Update runs it down and a finished ad of
 * either kind restarts it, but only interstitials wait for it. Requests refused here are answered
 * at once, before the call returns, and leave the countdown alone. The others are answered from
 * the bridge's callback.
 */
#include "game/services/AdManager.h"

#include <optional>
#include <utility>

#include "engine/base/Settings.h"
#include "engine/core/Time.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/EventLog.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"

RAGSWING_REGISTER_COMPONENT(AdManager)

namespace {

bool Online() {
    return engine::DeviceInfo::IsOnline();
}

/// Tracks the second attribution service's event `name` (its token is an account setting) for an
/// ad that ended with `result` (kept beside it for the events report's funnel).
void TrackAttribution(const char* name, int result) {
    // Only the presence of a token is logged, not its value.
    const auto tokens = engine::Settings::Get().GetStringMap("attributionEventTokens");
    engine::EventLog::Append("attribution", {{"service", "second"},
                                             {"event", "trackEvent"},
                                             {"name", name},
                                             {"hasToken", tokens.count(name) > 0},
                                             {"result", result}});
}

void Answer(const std::function<void(int)>& showResult, int result) {
    // Calling an empty std::function would throw, so a caller may pass none.
    if (showResult) showResult(result);
}

}  // namespace

void AdManager::Initialize(int minLevel, float firstDelay, float normalDelay) {
    firstShowADLevel = minLevel;
    firstInterstitialRefreshTime = firstDelay;
    normalInterstitialRefreshTime = normalDelay;
    currentInterstitialTime = firstDelay;
}

void AdManager::Update() {
    // The countdown may end slightly below zero: 0.01 s left minus a 0.016 s frame gives -0.006,
    // which counts as due, and it then stays there until an ad restarts it.
    if (!pause && currentInterstitialTime > 0) currentInterstitialTime -= engine::Time::deltaTime();
}

void AdManager::OnApplicationPause(bool paused) {
    pause = paused;
}

void AdManager::ShowInterstitial(std::function<void(int)> showResult) {
    // The offline test comes first, so an offline device gets -1 even when no interstitial is due.
    if (!Online()) return Answer(showResult, -1);
    if (!IsTimeShowInterstitial()) return Answer(showResult, 0);
    // The minimum is inclusive: with firstShowADLevel at 5, stage 4 is refused and stage 5 passes.
    if (StageNo() < firstShowADLevel) return Answer(showResult, 0);
    AdMediationBridge* bridge = AdMediationBridge::instance();
    if (!bridge) return Answer(showResult, 0);
    engine::Ref<AdManager> self(this);
    bridge->ShowInterstitial([self, showResult = std::move(showResult)](int result) {
        TrackAttribution("interstitial_finished", result);
        // The wait restarts whatever the result, and before the caller is answered, so a callback
        // that asks for another interstitial already finds the new wait. The reference is tested
        // because the manager may be destroyed while the ad is on screen; the caller still gets
        // its answer.
        if (self) self->currentInterstitialTime = self->normalInterstitialRefreshTime;
        Answer(showResult, result);
    });
}

void AdManager::ShowRewardVideo(const std::string& adsType, std::function<void(int)> showResult) {
    if (!Online()) return Answer(showResult, -1);
    AdMediationBridge* bridge = AdMediationBridge::instance();
    if (!bridge) return Answer(showResult, 0);
    engine::Ref<AdManager> self(this);
    // adsType is captured by value because the caller's string may be gone by the time the video
    // ends.
    bridge->ShowRewardVideo([self, adsType, showResult = std::move(showResult)](int result) {
        TrackAttribution("ad_watched", result);
        if (self) {
            self->currentInterstitialTime = self->normalInterstitialRefreshTime;
            // The bar and stage numbers are read when the video ends, not when it was requested.
            const int barNo = self->currentHorizontalNumber ? self->currentHorizontalNumber() : 0;
            if (AppEventsInit* events = AppEventsInit::instance())
                events->LogEvent("RewardVideo", std::nullopt,
                                 {{"StageNo", std::to_string(self->StageNo())},
                                  {"BarNo", std::to_string(barNo)},
                                  {"RewardType", adsType}});
        }
        Answer(showResult, result);
    });
}
