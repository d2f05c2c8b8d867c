#pragma once
// AdMediationBridge: the bridge to the ad service (banner, interstitials, rewarded videos). Start-
// up initialises it (which sets AdManager's interstitial pacing) and shows the banner; AdManager
// sends its show requests through it. It keeps one interstitial and one rewarded video loaded,
// retries failed loads a few seconds apart, and turns the service's events into exactly one
// answer per request: 1 shown and closed / reward earned, 0 otherwise.
//
// The ad service is the runtime's engine::AdService; a run without one answers every request 0
// at once (no ad, no reward).
//
// Every request is answered, and once:
// - a request that replaces a pending one of the same kind answers the earlier caller 0 first;
// - an ad that fails to display answers its caller 0 at once (interstitials too);
// - a rewarded video asked for while none is ready is shown as soon as one loads, but only for
//   `loadAndShowTimeout` seconds: after that the caller gets 0, so a late video never pops up
//   over a screen the player has moved on to;
// - a reward event that comes just after the close still pays: the answer waits
//   `rewardGraceTime` seconds for it before it is 0.

#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "game/base/SceneSingleton.h"

namespace engine {
struct AdEvent;
class AdService;
}  // namespace engine

class AdMediationBridge : public SceneSingleton<AdMediationBridge> {
    RAGSWING_COMPONENT(AdMediationBridge, SceneSingleton<AdMediationBridge>)
public:
    /// Ad unit of the banner (settings adUnitBanner).
    std::string bannerAdUnitId;
    /// Ad unit of the interstitial (settings adUnitInterstitial).
    std::string interstitialAdUnitId;
    /// Ad unit of the rewarded video (settings adUnitRewarded).
    std::string rewardedAdUnitId;
    /// Load retries of the interstitial since the last show request.
    int retryInterstitalCount = 0;
    /// The pending interstitial request.
    std::function<void(int)> callbackIntertitial;
    /// Result of the current rewarded video: 0, or 1 once the reward is earned.
    int rewardResult = 0;
    /// Load retries of the rewarded video since the last show request.
    int rewardAdRetryCount = 0;
    /// True while a rewarded video was asked for and none was ready: shown once it has loaded.
    bool callbackLoadAndShow = false;
    /// The pending rewarded-video request.
    std::function<void(int)> callbackRewardVideo;

    /// Lowest stage number that shows interstitials (scene data, handed to AdManager).
    int minLevel = 3;
    /// Seconds of play before the first interstitial (scene data, handed to AdManager).
    float firstDelay = 22;
    /// Seconds after every ad before the next interstitial (scene data, handed to AdManager).
    float normalDelay = 15;
    /// Seconds between a failed load and its retry (scene data).
    float retryDelay = 3;
    /// Retries after failed loads per show request (scene data).
    int maxRetries = 3;
    /// Seconds a rewarded video asked for while none was ready may take to load (scene data).
    float loadAndShowTimeout = 10;
    /// Seconds a closed rewarded video waits for a late reward event (scene data).
    float rewardGraceTime = 0.5f;

    /// Configures the interstitial pacing and starts the ad service.
    void Initialize();
    void ShowBanner(bool show);
    /// Shows an interstitial and answers `finish` once: 1 shown and closed, 0 none shown.
    void ShowInterstitial(std::function<void(int)> finish);
    /// Shows a rewarded video and answers `callback` once: 1 reward earned, 0 none.
    void ShowRewardVideo(std::function<void(int)> callback);

    /// Whether the service has an ad of the kind ready to show.
    bool IsInterstitialReady() const;
    bool IsRewardVideoReady() const;

    bool initialized() const { return initialized_; }
    /// Whether the game asked for the banner to be on screen.
    bool bannerShown() const { return bannerShown_; }

    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<AdMediationBridge>& t);

private:
    static engine::AdService* Service();
    void OnAdEvent(const engine::AdEvent& event);
    void OnServiceReady();
    void OnInterstitialEvent(const engine::AdEvent& event);
    void OnRewardedEvent(const engine::AdEvent& event);
    void LoadInterstitial();
    void LoadRewardVideo();
    void ShowLoadedRewardVideo();
    /// Answers and clears the pending request (nothing when none is pending).
    void AnswerInterstitial(int result);
    void AnswerRewardVideo(int result);
    void StopRewardWaits();

    bool initialized_ = false;
    bool serviceReady_ = false;
    bool bannerShown_ = false;
    bool bannerCreated_ = false;
    bool videoOnScreen_ = false;  ///< a rewarded video was shown and has not closed yet
    engine::CoroutineHandle loadAndShowTimer_;
    engine::CoroutineHandle rewardGraceTimer_;
};
