/*
 * Carries ad outcomes to the game's one listener and keeps the load state and timers that
 * implementations build on. A load ends in FinishLoad, which settles the kind's slot and reports
 * through Post; Post queues the event until OnFrameBegin, unless the service delivers at once.
 * Timers set with After move only when AdvanceTimers is called.
 */
#include "engine/services/AdService.h"

namespace engine {

const char* AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::Initialized:
            return "initialized";
        case AdEventType::Loaded:
            return "loaded";
        case AdEventType::LoadFailed:
            return "loadFailed";
        case AdEventType::Displayed:
            return "displayed";
        case AdEventType::DisplayFailed:
            return "displayFailed";
        case AdEventType::Hidden:
            return "hidden";
        case AdEventType::RewardReceived:
            return "rewardReceived";
        case AdEventType::Clicked:
            return "clicked";
    }
    // Reached only by a value outside the enum; with no default case, compiler switch warnings can
    // point out a newly added type.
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

void AdService::Post(AdEventType type, AdKind kind, int errorCode) {
    AdEvent event;
    event.type = type;
    event.kind = kind;
    event.errorCode = errorCode;
    if (type == AdEventType::RewardReceived) {
        event.rewardLabel = "reward";
        event.rewardAmount = 1;
    }
    if (DeliversAtOnce()) {
        if (listener_) listener_(event);
    } else {
        posted_.push_back(std::move(event));
    }
}

void AdService::FinishLoad(AdKind kind, bool fills) {
    Slot& s = slot(kind);
    // The slot is settled before Post, because at-once delivery runs the listener inside that call
    // and it may ask IsReady.
    s.loading = false;
    s.ready = fills;
    if (fills)
        Post(AdEventType::Loaded, kind);
    else
        Post(AdEventType::LoadFailed, kind, kAdErrorNoFill);
}

void AdService::AdvanceTimers(float step) {
    // Fired after the sweep: a timer may set another, which waits for the next advance.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        it->left -= step;
        if (it->left <= 0) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // These have already left timers_, so a ClearTimers made by one of them does not stop the
    // rest.
    for (Timer& timer : due) timer.fire();
}

void AdService::OnFrameBegin() {
    // A listener may ask for more (a load after a close): what it posts waits for the next frame.
    delivering_.swap(posted_);
    for (const AdEvent& event : delivering_)
        if (listener_) listener_(event);
    // Must be empty before the next swap, or these events would go back into posted_ and be
    // delivered again.
    delivering_.clear();
}

}  // namespace engine
