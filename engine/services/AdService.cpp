#include "engine/services/AdService.h"

namespace engine {

const char* AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::Initialized: return "initialized";
        case AdEventType::Loaded: return "loaded";
        case AdEventType::LoadFailed: return "loadFailed";
        case AdEventType::Displayed: return "displayed";
        case AdEventType::DisplayFailed: return "displayFailed";
        case AdEventType::Hidden: return "hidden";
        case AdEventType::RewardReceived: return "rewardReceived";
        case AdEventType::Clicked: return "clicked";
    }
    return "unknown";
}

const char* AdKindName(AdKind kind) {
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

AdService::~AdService() = default;

AdService* AdService::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<AdService>() : nullptr;
}

void AdService::OnFrameBegin() {
    // A listener may ask for more (a load after a close): what it posts waits for the next frame.
    delivering_.swap(posted_);
    for (const AdEvent& event : delivering_)
        if (listener_) listener_(event);
    delivering_.clear();
}

}  // namespace engine
