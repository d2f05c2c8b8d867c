#pragma once
// VKBannerAds: the cross-promotion banner of the maker's other apps. Start-up shows it; the
// banner list download and display come with the ads issue.

#include "game/base/SceneSingleton.h"

class VKBannerAds : public SceneSingleton<VKBannerAds> {
    RAGSWING_COMPONENT(VKBannerAds, SceneSingleton<VKBannerAds>)
public:
    void ShowBanner(bool show);
    bool bannerShown() const { return bannerShown_; }

private:
    bool bannerShown_ = false;
};
