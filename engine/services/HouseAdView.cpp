/*
 * Runs the full-screen ad's countdown and card animation, and cycles the banner's promos. Play
 * resets the ad's state, Update adds unscaled time and detects completion, and Refresh derives the
 * visuals from the elapsed time and the flags. The ad never removes itself: Close only calls
 * onClosed, and the owner tears it down. The banner keeps its own timer and starts on its first
 * promo.
 */
#include "engine/services/HouseAdView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

RAGSWING_REGISTER_COMPONENT(HouseAdView)
RAGSWING_REGISTER_COMPONENT(HouseBannerView)

// ==== The full-screen ad ========================================================================

void HouseAdView::Reflect(TypeBuilder<HouseAdView>& t) {
    t.Field("interstitialSeconds", &HouseAdView::interstitialSeconds)
        .Field("rewardedSeconds", &HouseAdView::rewardedSeconds)
        .Field("rewardedCloseAfter", &HouseAdView::rewardedCloseAfter)
        .Field("slideSeconds", &HouseAdView::slideSeconds)
        .Field("slideDistance", &HouseAdView::slideDistance)
        .Field("breatheScale", &HouseAdView::breatheScale)
        .Field("breatheRate", &HouseAdView::breatheRate)
        .Field("promos", &HouseAdView::promos)
        .Field("card", &HouseAdView::card)
        .Field("countdown", &HouseAdView::countdown)
        .Field("countdownText", &HouseAdView::countdownText)
        .Field("countdownRing", &HouseAdView::countdownRing)
        .Field("closeButton", &HouseAdView::closeButton)
        .Field("cardButton", &HouseAdView::cardButton)
        .Field("rewardPending", &HouseAdView::rewardPending)
        .Field("rewardEarned", &HouseAdView::rewardEarned)
        .Field("adBadge", &HouseAdView::adBadge);
}

void HouseAdView::Play(bool rewarded, int promo) {
    rewarded_ = rewarded;
    playing_ = true;
    completed_ = false;
    closed_ = false;
    elapsed_ = 0;
    const int count = static_cast<int>(promos.size());
    // Wraps any number, negatives included, into the list: with three promos, 4 gives 1 and -1
    // gives 2. An empty list gives -1.
    const int shown = count > 0 ? ((promo % count) + count) % count : -1;
    for (int i = 0; i < count; ++i)
        if (promos[i]) promos[i]->SetActive(i == shown);
    if (adBadge) adBadge->SetActive(!rewarded);
    if (cardButton) {
        // Cleared first, so playing the same view again does not stack listeners and report one
        // click twice.
        cardButton->onClick.RemoveAllListeners();
        cardButton->onClick.AddListener([this] {
            if (onClicked) onClicked();
        });
    }
    if (closeButton) {
        if (auto* button = closeButton->GetComponent<ui::Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { Close(); });
        }
    }
    // Sets the visuals at once, so the previous state does not linger until the next Update.
    Refresh();
}

// An interstitial can be closed only once its time is up. A rewarded ad can be left early, without
// the reward: with a close time of 5 and a duration of 30, from second 5. If the close time
// exceeds the duration, completion opens it instead.
bool HouseAdView::closeAllowed() const {
    if (!playing_) return false;
    return rewarded_ ? elapsed_ >= rewardedCloseAfter || completed_ : completed_;
}

void HouseAdView::Close() {
    if (closed_ || !closeAllowed()) return;
    // Set before the hook runs, so a second press cannot report closing twice; it also stops
    // Update.
    closed_ = true;
    if (onClosed) onClosed();
}

void HouseAdView::Update() {
    if (!playing_ || closed_) return;
    elapsed_ += Time::unscaledDeltaTime();
    if (!completed_ && elapsed_ >= duration()) {
        // The flag makes the reward fire once per Play. Updates go on after completion, so the
        // card keeps moving until the ad is closed.
        completed_ = true;
        if (rewarded_ && onCompleted) onCompleted();
    }
    Refresh();
}

void HouseAdView::Refresh() {
    const float left = std::max(0.0f, duration() - elapsed_);
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction still reads 1, never 0.
    if (countdownText) countdownText->text = completed_ ? "" : std::to_string(int(std::ceil(left)));
    // The countdown should be active exactly while the ad is incomplete; equal values mean it is
    // in the wrong state.
    if (countdown && countdown->activeSelf() == completed_) countdown->SetActive(!completed_);
    if (countdownRing) countdownRing->SetFillAmount(duration() > 0 ? left / duration() : 0);
    if (closeButton) closeButton->SetActive(closeAllowed());
    if (rewardPending) rewardPending->SetActive(rewarded_ && !completed_);
    if (rewardEarned) rewardEarned->SetActive(rewarded_ && completed_);
    if (card) {
        // Slides up into place with an ease-out, then breathes around its size in the prefab.
        static constexpr float kTwoPi = 6.2831853f;
        // Captured once, before the first write below; reading the card again later would compound
        // the slide and the breathing.
        if (baseSize_.x == 0 && baseSize_.y == 0) {
            baseSize_ = card->sizeDelta();
            basePosition_ = card->anchoredPosition();
        }
        const float k = slideSeconds > 0 ? std::min(1.0f, elapsed_ / slideSeconds) : 1.0f;
        // Cubic ease-out: halfway through the slide k is 0.5 and ease 0.875, so with a slide
        // distance of 800 the card is 100 below its place.
        const float ease = 1 - (1 - k) * (1 - k) * (1 - k);
        card->SetAnchoredPosition({basePosition_.x, basePosition_.y - slideDistance * (1 - ease)});
        // A scale of 0.02 swings the size between 0.98 and 1.02; a rate of 0.5 makes one swing
        // last two seconds.
        const float breathe = 1 + breatheScale * std::sin(kTwoPi * breatheRate * elapsed_);
        card->SetSizeDelta(baseSize_ * breathe);
    }
}

// ==== The banner ================================================================================

void HouseBannerView::Reflect(TypeBuilder<HouseBannerView>& t) {
    t.Field("rotateSeconds", &HouseBannerView::rotateSeconds)
        .Field("background", &HouseBannerView::background)
        .Field("promos", &HouseBannerView::promos);
}

void HouseBannerView::SetBackground(Color color) {
    if (background) background->color = color;
}

void HouseBannerView::Start() {
    ShowPromo(0);
}

void HouseBannerView::Update() {
    // A single promo, or a rotation time of zero or less, stays on the first card.
    if (promos.size() < 2 || rotateSeconds <= 0) return;
    shown_ += Time::unscaledDeltaTime();
    if (shown_ >= rotateSeconds) ShowPromo(current_ + 1);
}

// The index wraps past the end: with three promos, 3 returns to 0. Callers pass 0 or the current
// index plus one, so it is not negative. Each change restarts the rotation timer.
void HouseBannerView::ShowPromo(int index) {
    const int count = static_cast<int>(promos.size());
    if (count == 0) return;
    current_ = index % count;
    shown_ = 0;
    for (int i = 0; i < count; ++i)
        if (promos[i]) promos[i]->SetActive(i == current_);
}

}  // namespace engine
