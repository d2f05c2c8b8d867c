/*
 * Answers each ad request by logging it, drawing an outcome from the script of its kind and
 * setting timers that post the events. A load has to fill its kind's slot before a show can use
 * it, and one showing_ flag covers both kinds, so only one ad is up at a time. OnFrameBegin moves
 * the timers on; in immediate mode Later runs the outcome inside the request itself.
 */
#include "engine/services/ScriptedAdService.h"

#include <utility>

namespace engine {

namespace {
template <class T>
T Next(std::deque<T>& script, T otherwise) {
    // With loads = {Fail, Fail} and a default of Fill, the first two calls fail and the third and
    // later ones fill.
    if (script.empty()) return otherwise;
    T next = script.front();
    script.pop_front();
    return next;
}
}  // namespace

// In immediate mode `fire` runs before this returns, so callers must set their state first.
void ScriptedAdService::Later(int frames, std::function<void()> fire) {
    if (immediate)
        fire();
    else
        After(float(frames), std::move(fire));
}

void ScriptedAdService::Initialize(const std::string& /*sdkKey*/) {
    requests.push_back("initialize");
    Later(loadFrames, [this] {
        initialized_ = true;
        Post(AdEventType::Initialized, AdKind::Interstitial);
    });
}

void ScriptedAdService::Load(AdKind kind, const std::string& /*adUnitId*/) {
    requests.push_back(std::string("load ") + AdKindName(kind));
    Slot& s = slot(kind);
    // A repeated load is logged, but it is not counted, takes no scripted outcome and posts no
    // event of its own.
    if (s.loading || s.ready) return;
    ++loadCount_[kind == AdKind::Rewarded];
    // Loading before initialization counts as a load but leaves the script and the slot untouched.
    if (!initialized_) {
        Later(loadFrames,
              [this, kind] { Post(AdEventType::LoadFailed, kind, kAdErrorNotInitialized); });
        return;
    }
    s.loading = true;
    // Drawn now, not when the timer fires, so outcomes follow the order of the requests.
    const bool fills = Next(plan(kind).loads, plan(kind).otherLoads) == LoadOutcome::Fill;
    Later(loadFrames, [this, kind, fills] { FinishLoad(kind, fills); });
}

void ScriptedAdService::Show(AdKind kind, const std::string& placement) {
    requests.push_back(std::string("show ") + AdKindName(kind) + " " + placement);
    Slot& s = slot(kind);
    // A refused show is not counted, uses up no outcome and leaves a ready slot ready.
    if (!s.ready || showing_) {
        Later(1, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNotReady); });
        return;
    }
    ++showCount_[kind == AdKind::Rewarded];
    // The loaded ad is spent even if displaying it then fails; another show needs another load.
    s.ready = false;
    const ShowOutcome outcome = Next(plan(kind).shows, plan(kind).otherShows);
    if (outcome == ShowOutcome::FailToDisplay) {
        Later(1, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNoCreative); });
        return;
    }
    // Set before the timers because Hide does nothing while this is false. IsShowing is therefore
    // true one frame before Displayed is posted.
    showing_ = true;
    showingKind_ = kind;
    Later(1, [this, kind] { Post(AdEventType::Displayed, kind); });
    switch (outcome) {
        case ShowOutcome::Watch:
            Later(1 + showFrames, [this, kind] { Hide(kind, true); });
            break;
        case ShowOutcome::CloseEarly:
            Later(1 + showFrames, [this, kind] { Hide(kind, false); });
            break;
        case ShowOutcome::RewardAfterClose:
            Later(1 + showFrames, [this, kind] { Hide(kind, false); });
            // With showFrames = 1, Displayed comes after 1 frame, Hidden after 2 and the reward
            // after 3.
            Later(2 + showFrames, [this, kind] { Post(AdEventType::RewardReceived, kind); });
            break;
        // Hold sets no closing timer; FailToDisplay has already returned above.
        case ShowOutcome::Hold:
        case ShowOutcome::FailToDisplay:
            break;
    }
}

void ScriptedAdService::Hide(AdKind kind, bool earned) {
    if (!showing_) return;
    if (earned && kind == AdKind::Rewarded) Post(AdEventType::RewardReceived, kind);
    // Cleared before posting, so a handler run from inside Post already sees no ad on screen.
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
    // Kept apart from creation: IsBannerShown needs both flags, whichever call comes first.
    bannerShown_ = show;
}

void ScriptedAdService::OnFrameBegin() {
    // Timers count frames; what fires now is delivered in this same frame, so an outcome due after
    // one frame reaches the game on the frame after the request.
    AdvanceTimers(1);
    AdService::OnFrameBegin();
}

}  // namespace engine
