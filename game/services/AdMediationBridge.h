#pragma once
// AdMediationBridge: the bridge to the ad mediation service (banner, interstitials, rewarded
// videos). Start-up initialises it (which sets the interstitial pacing of AdManager) and shows the
// banner; AdManager sends its show requests through it. The ads come from `provider`; without one
// (this build has no ad service yet) every request is answered 0 at once: no ad, no reward. The
// loading, readiness and retry handling of the mediation SDK comes with it.

#include <functional>
#include <memory>

#include "game/base/SceneSingleton.h"
#include "game/services/AdProvider.h"

class AdMediationBridge : public SceneSingleton<AdMediationBridge> {
    RAGSWING_COMPONENT(AdMediationBridge, SceneSingleton<AdMediationBridge>)
public:
    /// Lowest stage number that shows interstitials (scene data, handed to AdManager).
    int minLevel = 3;
    /// Seconds of play before the first interstitial (scene data, handed to AdManager).
    float firstDelay = 22;
    /// Seconds after every ad before the next interstitial (scene data, handed to AdManager).
    float normalDelay = 15;

    /// What shows the ads; none answers every request with 0.
    std::shared_ptr<AdProvider> provider;

    /// Configures the interstitial pacing and starts the mediation service.
    void Initialize();
    void ShowBanner(bool show);
    /// Shows an interstitial and answers `finish` once: 1 shown and closed, 0 none shown.
    void ShowInterstitial(std::function<void(int)> finish);
    /// Shows a rewarded video and answers `callback` once: 1 reward earned, 0 none.
    void ShowRewardVideo(std::function<void(int)> callback);

    bool initialized() const { return initialized_; }
    bool bannerShown() const { return bannerShown_; }

    static void Reflect(engine::TypeBuilder<AdMediationBridge>& t);

private:
    bool initialized_ = false;
    bool bannerShown_ = false;
};
