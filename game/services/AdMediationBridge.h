#pragma once
// AdMediationBridge: the bridge to the ad mediation service (banner, interstitials, rewarded
// videos). Start-up initialises it and shows the banner; the ads themselves come with the ads
// issue.

#include "game/base/SceneSingleton.h"

class AdMediationBridge : public SceneSingleton<AdMediationBridge> {
    RAGSWING_COMPONENT(AdMediationBridge, SceneSingleton<AdMediationBridge>)
public:
    /// Configures the interstitial pacing and starts the mediation service.
    void Initialize();
    void ShowBanner(bool show);

    bool initialized() const { return initialized_; }
    bool bannerShown() const { return bannerShown_; }

private:
    bool initialized_ = false;
    bool bannerShown_ = false;
};
