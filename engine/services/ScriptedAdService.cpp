#include "engine/services/ScriptedAdService.h"

#include <utility>

namespace engine {

namespace {
template <class T>
T Next(std::deque<T>& script, T otherwise) {
    if (script.empty()) return otherwise;
    T next = script.front();
    script.pop_front();
    return next;
}
}  // namespace

void ScriptedAdService::After(int frames, std::function<void()> fire) {
    if (immediate)
        fire();
    else
        timers_.push_back({frames, std::move(fire)});
}

void ScriptedAdService::Post(AdEventType type, AdKind kind, int errorCode) {
    AdEvent event;
    event.type = type;
    event.kind = kind;
    event.errorCode = errorCode;
    if (type == AdEventType::RewardReceived) {
        event.rewardLabel = "reward";
        event.rewardAmount = 1;
    }
    if (immediate)
        Deliver(event);
    else
        AdService::Post(std::move(event));
}

void ScriptedAdService::Initialize(const std::string& /*sdkKey*/) {
    requests.push_back("initialize");
    After(loadFrames, [this] {
        initialized_ = true;
        Post(AdEventType::Initialized, AdKind::Interstitial);
    });
}

void ScriptedAdService::Load(AdKind kind, const std::string& /*adUnitId*/) {
    requests.push_back(std::string("load ") + AdKindName(kind));
    Slot& s = slot(kind);
    if (s.loading || s.ready) return;
    ++loadCount_[kind == AdKind::Rewarded];
    if (!initialized_) {
        After(loadFrames, [this, kind] { Post(AdEventType::LoadFailed, kind, kAdErrorNotInitialized); });
        return;
    }
    s.loading = true;
    const bool fills = Next(plan(kind).loads, plan(kind).otherLoads) == LoadOutcome::Fill;
    After(loadFrames, [this, kind, fills] {
        Slot& slot = this->slot(kind);
        slot.loading = false;
        slot.ready = fills;
        if (fills)
            Post(AdEventType::Loaded, kind);
        else
            Post(AdEventType::LoadFailed, kind, kAdErrorNoFill);
    });
}

void ScriptedAdService::Show(AdKind kind, const std::string& placement) {
    requests.push_back(std::string("show ") + AdKindName(kind) + " " + placement);
    Slot& s = slot(kind);
    if (!s.ready || showing_) {
        After(1, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNotReady); });
        return;
    }
    ++showCount_[kind == AdKind::Rewarded];
    s.ready = false;
    const ShowOutcome outcome = Next(plan(kind).shows, plan(kind).otherShows);
    if (outcome == ShowOutcome::FailToDisplay) {
        After(1, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNoCreative); });
        return;
    }
    showing_ = true;
    showingKind_ = kind;
    After(1, [this, kind] { Post(AdEventType::Displayed, kind); });
    switch (outcome) {
        case ShowOutcome::Watch:
            After(1 + showFrames, [this, kind] { Hide(kind, true); });
            break;
        case ShowOutcome::CloseEarly:
            After(1 + showFrames, [this, kind] { Hide(kind, false); });
            break;
        case ShowOutcome::RewardAfterClose:
            After(1 + showFrames, [this, kind] { Hide(kind, false); });
            After(2 + showFrames, [this, kind] { Post(AdEventType::RewardReceived, kind); });
            break;
        case ShowOutcome::Hold:
        case ShowOutcome::FailToDisplay:
            break;
    }
}

void ScriptedAdService::Hide(AdKind kind, bool earned) {
    if (!showing_) return;
    if (earned && kind == AdKind::Rewarded) Post(AdEventType::RewardReceived, kind);
    showing_ = false;
    Post(AdEventType::Hidden, kind);
}

void ScriptedAdService::Close(bool earned) {
    Hide(showingKind_, earned);
}

void ScriptedAdService::CreateBanner(const std::string& /*adUnitId*/, Color /*background*/) {
    requests.push_back("banner");
    bannerCreated_ = true;
}

void ScriptedAdService::ShowBanner(bool show) {
    requests.push_back(show ? "banner on" : "banner off");
    bannerShown_ = show;
}

void ScriptedAdService::OnFrameBegin() {
    // Timers that fire post their events, which this same frame delivers: an outcome due after
    // one frame reaches the game on the frame after the request.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (--it->frames <= 0) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& timer : due) timer.fire();
    AdService::OnFrameBegin();
}

}  // namespace engine
