/*
 * Keeps the last banner wish in a flag that bannerShown() returns.
 */
#include "game/services/VKBannerAds.h"

RAGSWING_REGISTER_COMPONENT(VKBannerAds)

void VKBannerAds::ShowBanner(bool show) {
    bannerShown_ = show;
}
