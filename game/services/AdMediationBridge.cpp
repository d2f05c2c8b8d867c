/*
 * Turns show requests into calls on the ad service, and the service's later events into answers
 * for the waiting callers. Initialize comes first: it registers the listener, and the Initialized
 * event then creates the banner and starts the first loads. Later events pass through OnAdEvent to
 * the handler of their kind, which retries, reloads or answers. Each kind has one callback slot,
 * emptied as it is answered. Rewarded videos add two timers: one for a slow load, one for a reward
 * that follows the close.
 */
#include "game/services/AdMediationBridge.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/math/Color.h"
#include "engine/services/AdService.h"
#include "engine/services/EventLog.h"
#include "game/base/Delay.h"
#include "game/services/AdManager.h"

RAGSWING_REGISTER_COMPONENT(AdMediationBridge)

using engine::AdEvent;
using engine::AdEventType;
using engine::AdKind;

namespace {

/// The bridge's own record of what it asked and what the service answered ("ads" stream).
void LogAdRequest(const char* request) {
    engine::EventLog::Append("ads", {{"event", request}});
}

void LogAdEvent(const AdEvent& event) {
    nlohmann::json record{{"event", engine::AdEventName(event.type)}};
    if (event.type != AdEventType::Initialized) record["kind"] = engine::AdKindName(event.kind);
    if (event.errorCode != 0) record["errorCode"] = event.errorCode;
    engine::EventLog::Append("ads", std::move(record));
}

}  // namespace

void AdMediationBridge::Reflect(engine::TypeBuilder<AdMediationBridge>& t) {
    t.Field("minLevel", &AdMediationBridge::minLevel)
        .Field("firstDelay", &AdMediationBridge::firstDelay)
        .Field("normalDelay", &AdMediationBridge::normalDelay)
        .Field("retryDelay", &AdMediationBridge::retryDelay)
        .Field("maxRetries", &AdMediationBridge::maxRetries)
        .Field("loadAndShowTimeout", &AdMediationBridge::loadAndShowTimeout)
        .Field("rewardGraceTime", &AdMediationBridge::rewardGraceTime);
}

engine::AdService* AdMediationBridge::Service() {
    return engine::AdService::Current();
}

// ==== Start-up and the banner ===================================================================

void AdMediationBridge::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    // The pacing is handed over before the service is looked up, so AdManager has it in a run
    // without ads too.
    if (AdManager* ads = AdManager::instance()) ads->Initialize(minLevel, firstDelay, normalDelay);
    const engine::Settings& settings = engine::Settings::Get();
    if (bannerAdUnitId.empty()) bannerAdUnitId = settings.GetString("adUnitBanner");
    if (interstitialAdUnitId.empty())
        interstitialAdUnitId = settings.GetString("adUnitInterstitial");
    if (rewardedAdUnitId.empty()) rewardedAdUnitId = settings.GetString("adUnitRewarded");
    LogAdRequest("initialize");
    engine::AdService* service = Service();
    if (!service) {
        engine::Log::Info("ads: no ad service in this run; every ad request is answered 0");
        return;
    }
    // The listener holds a Ref and tests it, so an event that arrives once the bridge is gone is
    // dropped. It is set before the service starts, because an Initialized event raised inside
    // that call would otherwise be missed.
    engine::Ref<AdMediationBridge> self(this);
    service->SetListener([self](const AdEvent& event) {
        if (self) self->OnAdEvent(event);
    });
    service->Initialize(settings.GetString("adSdkKey"));
}

// Runs on the Initialized event. serviceReady_ has to be set before the two loads, which do
// nothing while it is false, and a banner wish made earlier is replayed once the banner exists.
void AdMediationBridge::OnServiceReady() {
    serviceReady_ = true;
    engine::AdService* service = Service();
    if (!service) return;
    service->CreateBanner(bannerAdUnitId, engine::Color::black);
    bannerCreated_ = true;
    if (bannerShown_) service->ShowBanner(true);
    LoadInterstitial();
    LoadRewardVideo();
}

void AdMediationBridge::ShowBanner(bool show) {
    bannerShown_ = show;
    LogAdRequest(show ? "showBanner" : "hideBanner");
    // Before the service is up the wish is kept: the banner shows as soon as it exists.
    if (engine::AdService* service = Service(); service && bannerCreated_)
        service->ShowBanner(show);
}

bool AdMediationBridge::IsInterstitialReady() const {
    engine::AdService* service = Service();
    return serviceReady_ && service && service->IsReady(AdKind::Interstitial);
}

bool AdMediationBridge::IsRewardVideoReady() const {
    engine::AdService* service = Service();
    return serviceReady_ && service && service->IsReady(AdKind::Rewarded);
}

void AdMediationBridge::OnAdEvent(const AdEvent& event) {
    LogAdEvent(event);
    if (event.type == AdEventType::Initialized)
        OnServiceReady();
    else if (event.kind == AdKind::Interstitial)
        OnInterstitialEvent(event);
    else
        OnRewardedEvent(event);
}

// ==== Interstitials =============================================================================

void AdMediationBridge::LoadInterstitial() {
    if (engine::AdService* service = Service(); service && serviceReady_)
        service->Load(AdKind::Interstitial, interstitialAdUnitId);
}

void AdMediationBridge::AnswerInterstitial(int result) {
    // The slot is emptied before the call, so a callback that asks for another interstitial at
    // once stores its own request and does not have it wiped on return.
    std::function<void(int)> answer = std::move(callbackIntertitial);
    callbackIntertitial = nullptr;
    if (answer) answer(result);
}

void AdMediationBridge::ShowInterstitial(std::function<void(int)> finish) {
    AnswerInterstitial(0);  // a caller still waiting is answered before it is replaced
    callbackIntertitial = std::move(finish);
    retryInterstitalCount = 0;
    if (IsInterstitialReady()) {
        Service()->Show(AdKind::Interstitial, "");
        return;
    }
    AnswerInterstitial(0);
    LoadInterstitial();
}

void AdMediationBridge::OnInterstitialEvent(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::LoadFailed:
            // With maxRetries 3, failures one to three each start a delayed reload and the fourth
            // stops. A successful load does not reset the counter; the next show request does.
            if (retryInterstitalCount < maxRetries) {
                ++retryInterstitalCount;
                StartDelay(*this, retryDelay, [this] { LoadInterstitial(); });
            } else {
                AnswerInterstitial(0);
            }
            break;
        case AdEventType::DisplayFailed:
            LoadInterstitial();
            AnswerInterstitial(0);  // nothing is on screen: the caller goes on now
            break;
        case AdEventType::Hidden:
            LoadInterstitial();
            AnswerInterstitial(1);
            break;
        default:
            break;
    }
}

// ==== Rewarded videos ===========================================================================

void AdMediationBridge::LoadRewardVideo() {
    if (engine::AdService* service = Service(); service && serviceReady_)
        service->Load(AdKind::Rewarded, rewardedAdUnitId);
}

void AdMediationBridge::StopRewardWaits() {
    if (loadAndShowTimer_) StopCoroutine(loadAndShowTimer_);
    if (rewardGraceTimer_) StopCoroutine(rewardGraceTimer_);
    loadAndShowTimer_ = {};
    rewardGraceTimer_ = {};
}

// The timers and videoOnScreen_ are reset before the callback runs, because the callback may start
// the next rewarded request, whose own timer and flag must survive.
void AdMediationBridge::AnswerRewardVideo(int result) {
    StopRewardWaits();
    videoOnScreen_ = false;
    std::function<void(int)> answer = std::move(callbackRewardVideo);
    callbackRewardVideo = nullptr;
    if (answer) answer(result);
}

// Expects a service and a loaded video. The flag is cleared so that a later Loaded event does not
// show a second video, and videoOnScreen_ is set before Show so that a reward raised during the
// call counts.
void AdMediationBridge::ShowLoadedRewardVideo() {
    if (loadAndShowTimer_) StopCoroutine(loadAndShowTimer_);
    loadAndShowTimer_ = {};
    callbackLoadAndShow = false;
    videoOnScreen_ = true;
    Service()->Show(AdKind::Rewarded, "");
}

void AdMediationBridge::ShowRewardVideo(std::function<void(int)> callback) {
    AnswerRewardVideo(0);  // a caller still waiting is answered before it is replaced
    callbackRewardVideo = std::move(callback);
    callbackLoadAndShow = false;
    rewardResult = 0;
    rewardAdRetryCount = 0;
    if (!Service()) {
        AnswerRewardVideo(0);
        return;
    }
    if (IsRewardVideoReady()) {
        ShowLoadedRewardVideo();
        return;
    }
    // Set before the load, as a Loaded event may come inside the call. If the service is not ready
    // yet, the load does nothing and OnServiceReady makes it instead, while the time-out already
    // runs.
    callbackLoadAndShow = true;
    LoadRewardVideo();
    loadAndShowTimer_ = StartDelay(*this, loadAndShowTimeout, [this] {
        loadAndShowTimer_ = {};
        // False when the load was settled before the timer was stored, so there is nothing left to
        // time out.
        if (!callbackLoadAndShow) return;
        callbackLoadAndShow = false;
        engine::Log::Info("ads: no rewarded video loaded within {} s; the request gets 0",
                          loadAndShowTimeout);
        AnswerRewardVideo(0);
    });
}

void AdMediationBridge::OnRewardedEvent(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::Loaded:
            if (callbackLoadAndShow) ShowLoadedRewardVideo();
            break;
        case AdEventType::LoadFailed:
            // With the default 3 s between retries and loads that fail at once, the failures fall
            // at about 0, 3, 6 and 9 s, and the last one answers just before the 10 s time-out.
            // Slower failures leave the answer to the time-out.
            if (rewardAdRetryCount < maxRetries) {
                ++rewardAdRetryCount;
                StartDelay(*this, retryDelay, [this] { LoadRewardVideo(); });
            } else {
                callbackLoadAndShow = false;
                AnswerRewardVideo(rewardResult);
            }
            break;
        case AdEventType::DisplayFailed:
            LoadRewardVideo();
            AnswerRewardVideo(0);  // nothing is on screen: the caller must not wait for a close
            break;
        case AdEventType::RewardReceived:
            // Only the video on screen (or just closed) pays: a stray event never pays the next.
            if (!videoOnScreen_ && !rewardGraceTimer_) break;
            rewardResult = 1;
            // During the grace time the video is already closed, so the reward is answered now;
            // while it is on screen the result waits for Hidden.
            if (rewardGraceTimer_) AnswerRewardVideo(rewardResult);
            break;
        case AdEventType::Hidden:
            callbackLoadAndShow = false;
            videoOnScreen_ = false;
            if (callbackRewardVideo) {
                // With a grace of 0.5 s and no reward yet, a reward 0.2 s after the close answers
                // 1. At 0.7 s the timer has already answered 0 and the event is ignored.
                if (rewardResult == 1 || rewardGraceTime <= 0) {
                    AnswerRewardVideo(rewardResult);
                } else {
                    rewardGraceTimer_ = StartDelay(*this, rewardGraceTime, [this] {
                        rewardGraceTimer_ = {};
                        AnswerRewardVideo(rewardResult);
                    });
                }
            }
            LoadRewardVideo();
            break;
        default:
            break;
    }
}

void AdMediationBridge::OnDestroy() {
    // Only a bridge that ran Initialize removes the listener, so an extra instance that never did
    // leaves the registered one alone.
    if (engine::AdService* service = Service(); service && initialized_)
        service->SetListener(nullptr);
    SceneSingleton<AdMediationBridge>::OnDestroy();
}
