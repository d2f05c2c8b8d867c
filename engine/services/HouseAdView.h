#pragma once
// HouseAdView and HouseBannerView: what the house-ads network puts on screen, each the root
// component of its prefab (Prefabs/Ads/HouseAd, Prefabs/Ads/HouseBanner), which holds the layout,
// the promo cards and the timings; the service tells them which kind of ad to play and hears
// back through their callbacks.
//
// The full-screen ad: one promo card of the studio's games, picked at random, slides in and
// breathes; a ring and a number count the seconds down; the close button appears once closing
// is allowed. For a rewarded video the reward is earned only when the countdown completes (the
// close button may come earlier: closing then earns nothing). The dimmed backdrop is a touch
// target over everything, so while the ad is up every touch goes to it and none to the game.
//
// All times are unscaled seconds: a slowed or paused game does not slow the ad down.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui

class HouseAdView final : public Component {
    RAGSWING_COMPONENT(HouseAdView, Component)
public:
    /// Seconds an interstitial counts down before it can be closed.
    float interstitialSeconds = 5;
    /// Seconds a rewarded video plays to earn its reward.
    float rewardedSeconds = 10;
    /// Seconds into a rewarded video after which it may be closed early (earning nothing).
    float rewardedCloseAfter = 3;
    /// Seconds of the card's slide in from below.
    float slideSeconds = 0.35f;
    /// Canvas units the card rises by while it slides in.
    float slideDistance = 260;
    /// The card's breathing: relative size change and cycles per second.
    float breatheScale = 0.025f;
    float breatheRate = 0.5f;

    /// The promo cards (scene data); one is shown per ad.
    std::vector<Ref<GameObject>> promos;
    /// The card holder the slide and breathing move.
    Ref<ui::RectTransform> card;
    /// The countdown (hidden once it is over): the number of whole seconds left and a ring that
    /// empties.
    Ref<GameObject> countdown;
    Ref<ui::Text> countdownText;
    Ref<ui::Image> countdownRing;
    /// The close control, shown once closing is allowed.
    Ref<GameObject> closeButton;
    /// A tap on the card (the promoted game's page).
    Ref<ui::Button> cardButton;
    /// Rewarded only: the note "watch to the end" while the reward is pending, and the note that
    /// it was earned.
    Ref<GameObject> rewardPending;
    Ref<GameObject> rewardEarned;
    /// Interstitial only: the small "Ad" badge.
    Ref<GameObject> adBadge;

    /// Called once when the player closes the ad.
    std::function<void()> onClosed;
    /// Called once when a rewarded video's countdown completes.
    std::function<void()> onCompleted;
    /// Called on each tap on the card.
    std::function<void()> onClicked;

    /// Starts the ad: `rewarded` picks the video's rules, `promo` the card shown (wrapped).
    void Play(bool rewarded, int promo);

    bool rewarded() const { return rewarded_; }
    /// Unscaled seconds since Play.
    float elapsed() const { return elapsed_; }
    bool completed() const { return completed_; }
    bool closeAllowed() const;
    /// The countdown's length for this ad.
    float duration() const { return rewarded_ ? rewardedSeconds : interstitialSeconds; }

    /// Closes the ad as the close button does (ignored until closing is allowed).
    void Close();

    void Update() override;
    static void Reflect(TypeBuilder<HouseAdView>& t);

private:
    void Refresh();
    bool rewarded_ = false;
    bool playing_ = false;
    bool completed_ = false;
    bool closed_ = false;
    float elapsed_ = 0;
    Vector2 baseSize_, basePosition_;  ///< the card's size and place in the prefab
};

class HouseBannerView final : public Component {
    RAGSWING_COMPONENT(HouseBannerView, Component)
public:
    /// Seconds each promo line stays before the next one slides in.
    float rotateSeconds = 8;
    /// The strip behind the promos; its colour is the banner's background colour.
    Ref<ui::Image> background;
    /// The promo lines (scene data), shown one at a time in turn.
    std::vector<Ref<GameObject>> promos;

    /// Colours the strip.
    void SetBackground(Color color);
    /// Index of the promo on show.
    int current() const { return current_; }

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<HouseBannerView>& t);

private:
    void ShowPromo(int index);
    int current_ = 0;
    float shown_ = 0;
};

}  // namespace engine
