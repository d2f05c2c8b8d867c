#pragma once
// ScriptedAdService: the ad network as a test plays it. Each load and each show of a kind takes
// the next outcome from that kind's script (then the script's default), and its events follow a
// fixed number of frames later, so a test knows exactly which frame answers what. Everything the
// game asked is kept for the test to check.
//
//   auto ads = std::make_unique<engine::ScriptedAdService>();
//   ads->rewarded.loads = {LoadOutcome::Fail, LoadOutcome::Fail};   // two failed loads, then fills
//   ads->rewarded.shows = {ShowOutcome::CloseEarly};         // the first video is closed early
//   runtime.AdoptSystem(std::move(ads));

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/AdService.h"

namespace engine {

class ScriptedAdService final : public AdService {
public:
    enum class LoadOutcome : uint8_t { Fill, Fail };
    enum class ShowOutcome : uint8_t {
        Watch,             ///< displayed, then closed; a rewarded video pays before the close
        CloseEarly,        ///< displayed, then closed without the reward
        FailToDisplay,     ///< nothing shown: display failed
        RewardAfterClose,  ///< displayed, closed, and the reward event one frame after the close
        Hold,              ///< displayed; stays on screen until the test calls Close
    };
    /// One kind's script: outcomes taken in order, then the defaults.
    struct Plan {
        std::deque<LoadOutcome> loads;
        std::deque<ShowOutcome> shows;
        LoadOutcome otherLoads = LoadOutcome::Fill;
        ShowOutcome otherShows = ShowOutcome::Watch;
    };

    Plan interstitial, rewarded;
    /// Frames from a Load (or Initialize) to its outcome.
    int loadFrames = 1;
    /// Frames a shown ad stays on screen before it closes itself.
    int showFrames = 1;
    /// Every outcome at once, inside the call that causes it (flow tests that only need the
    /// answers, not the frames an ad takes); the frame counts are then ignored.
    bool immediate = false;

    /// What the game asked, in order: "initialize", "load interstitial", "show rewarded Retry",
    /// "banner", "banner on", "banner off".
    std::vector<std::string> requests;
    /// How many loads and shows of `kind` the game asked for.
    int LoadCount(AdKind kind) const {
        return kind == AdKind::Rewarded ? loadCount_[1] : loadCount_[0];
    }
    int ShowCount(AdKind kind) const {
        return kind == AdKind::Rewarded ? showCount_[1] : showCount_[0];
    }

    /// Closes a held ad; `earned` sends the reward first (rewarded videos).
    void Close(bool earned);

    void Initialize(const std::string& sdkKey) override;
    void Load(AdKind kind, const std::string& adUnitId) override;
    void Show(AdKind kind, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, Color background) override;
    void ShowBanner(bool show) override;
    bool IsShowing() const override { return showing_; }
    bool IsBannerShown() const override { return bannerCreated_ && bannerShown_; }
    bool initialized() const { return initialized_; }

    void OnFrameBegin() override;

protected:
    bool DeliversAtOnce() const override { return immediate; }

private:
    Plan& plan(AdKind kind) { return kind == AdKind::Rewarded ? rewarded : interstitial; }
    /// Fires `fire` after `frames` frames (at once in the at-once mode).
    void Later(int frames, std::function<void()> fire);
    void Hide(AdKind kind, bool earned);

    int loadCount_[2] = {0, 0};
    int showCount_[2] = {0, 0};
    bool initialized_ = false;
    bool showing_ = false;
    AdKind showingKind_ = AdKind::Interstitial;
    bool bannerCreated_ = false;
    bool bannerShown_ = false;
};

}  // namespace engine
