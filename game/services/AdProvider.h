#pragma once
// AdProvider: what stands behind the ad bridge and actually shows ads: the mediation SDK on a
// phone, the house ads on the desktop, a script in tests. Each show request is answered once, in
// the bridge's result codes, on the main thread, possibly frames later (when the ad is closed).

#include <functional>

class AdProvider {
public:
    virtual ~AdProvider() = default;
    /// Shows an interstitial: answers 1 once it was shown and closed, 0 when none could be shown.
    virtual void ShowInterstitial(std::function<void(int)> finish) = 0;
    /// Shows a rewarded video: answers 1 when the reward was earned before it closed, else 0.
    virtual void ShowRewardVideo(std::function<void(int)> callback) = 0;
};
