#pragma once
// AdManager: what the game calls for ads. It paces interstitials (none before a minimum stage,
// and a wait of unpaused play before the first one and after every ad), checks that the device is
// online, answers each request once with a result code and logs an attribution event, and for
// rewarded videos an analytics event, for every ad that reached the ad service.
//
// Result codes: -1 the device is offline (nothing was asked of the service); 0 no interstitial
// shown (not due yet, stage too early, none available) or no reward; 1 interstitial shown and
// closed, or reward earned.
//
// The stage number and bar number belong to the flow controller, above the services: it installs
// `currentStageNo` and `currentHorizontalNumber`. Until it does, the stage counts as 0 (too early
// for interstitials) and the bar as 0.

#include <functional>
#include <string>

#include "game/base/SceneSingleton.h"

class AdManager : public SceneSingleton<AdManager> {
    RAGSWING_COMPONENT(AdManager, SceneSingleton<AdManager>)
public:
    /// True while the application is paused: the interstitial wait stands still.
    bool pause = false;
    /// Lowest stage number at which interstitials are shown.
    int firstShowADLevel = 0;
    /// Seconds of unpaused play before the first interstitial.
    float firstInterstitialRefreshTime = 30;
    /// Seconds after every ad (interstitial or rewarded video) before the next interstitial.
    float normalInterstitialRefreshTime = 30;
    /// Seconds left until an interstitial is due; due at 0 or less.
    float currentInterstitialTime = 30;

    /// The flow controller's CurrentStageNo.
    std::function<int()> currentStageNo;
    /// The current stage's CurrentHorizontalNumber (the bar the character hangs on).
    std::function<int()> currentHorizontalNumber;

    bool IsTimeShowInterstitial() const { return currentInterstitialTime <= 0; }

    /// Sets the pacing: interstitials from stage `minLevel` on, the first after `firstDelay`
    /// seconds, each later one `normalDelay` seconds after the last ad.
    void Initialize(int minLevel, float firstDelay, float normalDelay);
    /// Shows an interstitial if one is due and answers `showResult` once (-1, 0 or 1).
    void ShowInterstitial(std::function<void(int)> showResult);
    /// Shows a rewarded video for the placement `adsType` (logged) and answers `showResult` once
    /// (-1, 0 or 1). Never paced, but it restarts the interstitial wait.
    void ShowRewardVideo(const std::string& adsType, std::function<void(int)> showResult);

    /// Counts the interstitial wait down by the frame time while not paused.
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    int StageNo() const { return currentStageNo ? currentStageNo() : 0; }
};
