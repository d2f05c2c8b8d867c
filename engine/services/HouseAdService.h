#pragma once
// HouseAdService: the studio's own ad network, the one players see on the desktop build. It
// behaves like a real network so the game's retries and waits are exercised: a load takes a
// moment and fills only at the settings' fill rate, and every outcome arrives as an event in a
// later frame. A shown ad is the HouseAd prefab over everything (promo card, countdown, close
// button; see HouseAdView.h); the banner is the HouseBanner prefab, a strip at the bottom centre.
//
// The fill draws use a random stream of their own, so ads never change the game's own draws.
// Headless runs play the same ads (their canvas still takes touches), so a scripted run meets
// them exactly as a player would.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/services/AdService.h"
#include "engine/services/HouseAdView.h"

namespace engine {

struct HouseAdSettings {
    /// Share of loads that get an ad, 0..1 (settings key adFillRate).
    float fillRate = 1;
    /// Seconds from a load to its outcome (settings key adLoadSeconds).
    float loadSeconds = 0.5f;
    /// Seed of the fill draws' own stream.
    uint32_t seed = 1;
    /// Resource paths of the full-screen ad and the banner.
    std::string adPrefab = "Prefabs/Ads/HouseAd";
    std::string bannerPrefab = "Prefabs/Ads/HouseBanner";

    /// The defaults with adFillRate and adLoadSeconds from the loaded settings where present.
    static HouseAdSettings FromSettings();
};

class HouseAdService final : public AdService {
public:
    explicit HouseAdService(HouseAdSettings settings = {});
    ~HouseAdService() override;

    void Initialize(const std::string& sdkKey) override;
    void Load(AdKind kind, const std::string& adUnitId) override;
    void Show(AdKind kind, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, Color background) override;
    void ShowBanner(bool show) override;
    bool IsShowing() const override { return viewOpen_; }
    bool IsBannerShown() const override;

    /// The ad on screen, or null (tests and window checks press its buttons).
    HouseAdView* view() const { return view_.get(); }
    /// The banner, or null before CreateBanner.
    HouseBannerView* banner() const { return banner_.get(); }
    const HouseAdSettings& settings() const { return settings_; }

    void OnFrameBegin() override;
    void OnShutdown() override;

private:
    void CloseView();
    /// Shows the banner while it is wanted and the device is online; tells the canvases how much
    /// of the bottom it holds.
    void UpdateBanner();

    HouseAdSettings settings_;
    RandomStream fills_;
    bool initialized_ = false;
    bool initializing_ = false;
    Ref<HouseAdView> view_;
    bool viewOpen_ = false;  ///< an ad is up (its view may have gone with its scene)
    AdKind showingKind_ = AdKind::Interstitial;
    int promosShown_ = 0;
    Ref<HouseBannerView> banner_;
    bool bannerWanted_ = false;
};

}  // namespace engine
