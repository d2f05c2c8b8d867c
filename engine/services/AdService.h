#pragma once
// AdService: the ad network as a game talks to it, the way the mobile mediation SDKs work:
// initialise with the account key, load an interstitial or a rewarded video, ask whether one is
// ready, show it, show or hide a bottom banner. Nothing is answered at once: every outcome is an
// event (loaded, failed to load, displayed, failed to display, hidden, reward received, clicked)
// delivered to the one listener at the start of a later frame, on the main thread, as an SDK
// delivers its callbacks.
//
// The service is a runtime system, so each runtime has its own (or none: a run without ads). Two
// implementations: HouseAdService, the studio's own ads drawn over the game, and
// ScriptedAdService, a deterministic double whose every load and show a test scripts.
//
//   runtime.AdoptSystem(std::make_unique<engine::HouseAdService>(settings));
//   engine::AdService* ads = engine::AdService::Current();
//   ads->SetListener([](const engine::AdEvent& e) { ... });
//   ads->Initialize(sdkKey);   // -> AdEventType::Initialized in a later frame

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"

namespace engine {

/// The full-screen kinds of ad.
enum class AdKind : uint8_t { Interstitial, Rewarded };

enum class AdEventType : uint8_t {
    Initialized,     ///< the service is ready for loads (kind unused)
    Loaded,          ///< an ad of the kind is ready to show
    LoadFailed,      ///< the load ended without an ad (errorCode says why)
    Displayed,       ///< the ad is on screen
    DisplayFailed,   ///< a show request put nothing on screen (errorCode says why)
    Hidden,          ///< the player closed the ad
    RewardReceived,  ///< a rewarded video was watched to the end (rewardLabel, rewardAmount)
    Clicked,         ///< the player tapped the ad's content
};

/// Error codes the services report.
inline constexpr int kAdErrorNoFill = 204;         ///< the network had no ad to give
inline constexpr int kAdErrorNotReady = -24;       ///< shown while none was loaded
inline constexpr int kAdErrorNotInitialized = -5;  ///< loaded before Initialize finished
inline constexpr int kAdErrorNoCreative = -23;     ///< the ad's content could not be put on screen
inline constexpr int kAdErrorNoNetwork = -1009;    ///< the device is offline

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    AdKind kind = AdKind::Interstitial;
    int errorCode = 0;
    std::string rewardLabel;
    int rewardAmount = 0;
};

/// "loaded", "loadFailed", ... for logs and analytics records.
const char* AdEventName(AdEventType type);
/// "interstitial" or "rewarded".
const char* AdKindName(AdKind kind);

class AdService : public RuntimeSystem {
public:
    using Listener = std::function<void(const AdEvent&)>;

    ~AdService() override;

    /// The ad service of the runtime current on this thread, or null when the run has none.
    static AdService* Current();

    /// Who receives the events (one listener; an empty one drops them).
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    /// Starts the service with the account's SDK key; Initialized follows in a later frame.
    virtual void Initialize(const std::string& sdkKey) = 0;
    /// Loads one ad of `kind` for the ad unit; Loaded or LoadFailed follows. A load while one of
    /// the kind is loading or ready changes nothing (no second event).
    virtual void Load(AdKind kind, const std::string& adUnitId) = 0;
    /// Whether an ad of `kind` is loaded and not yet shown.
    virtual bool IsReady(AdKind kind) const { return slot(kind).ready; }
    /// Shows the loaded ad of `kind` for the game's placement name (logged by the network);
    /// Displayed then, once closed, Hidden follow (DisplayFailed when none is ready). A shown ad
    /// is used up: the next one must be loaded.
    virtual void Show(AdKind kind, const std::string& placement) = 0;
    /// Creates the banner for the ad unit at the bottom centre of the screen over `background`;
    /// hidden until ShowBanner(true).
    virtual void CreateBanner(const std::string& adUnitId, Color background) = 0;
    virtual void ShowBanner(bool show) = 0;

    /// True while a full-screen ad is on screen (touches go to it, not the game).
    virtual bool IsShowing() const = 0;
    /// True while the banner is on screen.
    virtual bool IsBannerShown() const = 0;

    /// Input is read at -50 and the UI takes touches at -40: events reach the game in between, so
    /// an ad's close and the game's answer to it land in the same frame.
    int order() const override { return -45; }
    /// Delivers the events posted before this frame, in the order they were posted.
    void OnFrameBegin() override;

protected:
    /// Where the ad of one kind stands: loading, loaded and not yet shown, or neither.
    struct Slot {
        bool loading = false;
        bool ready = false;
    };
    Slot& slot(AdKind kind) { return slots_[kind == AdKind::Rewarded]; }
    const Slot& slot(AdKind kind) const { return slots_[kind == AdKind::Rewarded]; }

    /// Queues an event for the start of the next frame (or hands it over now when the service
    /// delivers at once); a reward carries the label "reward" and the amount 1.
    void Post(AdEventType type, AdKind kind, int errorCode = 0);
    /// Ends the load of `kind`: ready and Loaded, or LoadFailed with "no fill".
    void FinishLoad(AdKind kind, bool fills);
    /// Runs `fire` once `wait` has passed, in whatever unit the service advances its timers by.
    void After(float wait, std::function<void()> fire) {
        timers_.push_back({wait, std::move(fire)});
    }
    /// Advances every timer by `step` and fires the ones that are due, in the order they were set.
    void AdvanceTimers(float step);
    void ClearTimers() { timers_.clear(); }
    /// True when events skip the frame queue (a test double's at-once mode).
    virtual bool DeliversAtOnce() const { return false; }

private:
    struct Timer {
        float left;
        std::function<void()> fire;
    };
    Listener listener_;
    std::vector<AdEvent> posted_, delivering_;
    Slot slots_[2];
    std::vector<Timer> timers_;
};

}  // namespace engine
