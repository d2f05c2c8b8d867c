/*
 * Simulates an ad network with timers: a request schedules a delayed callback, OnFrameBegin
 * advances the clock that runs it, and the callback posts the outcome as an event. Loads are
 * refused until Initialize has finished, and Show needs the kind's slot to be ready. The slots
 * keep the two ad kinds apart while loading, but one view and one open flag serve both, so a
 * single ad is up at a time. The view reports completion, clicks and closing through hooks set in
 * Show.
 */
#include "engine/services/HouseAdService.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/HouseAdView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
/// Seconds the network takes to answer Initialize.
constexpr float kInitializeSeconds = 0.1f;

/// A live copy of the prefab at `path` that survives scene changes, or null (logged).
GameObject* Spawn(const std::string& path) {
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab) {
        Log::Error("house ads: no prefab {}; nothing is shown", path);
        return nullptr;
    }
    GameObject* live = Instantiate(prefab);
    if (live) live->SetDontDestroyOnLoad(true);
    return live;
}
}  // namespace

HouseAdSettings HouseAdSettings::FromSettings() {
    HouseAdSettings s;
    const Settings& settings = Settings::Get();
    // The current value doubles as the fallback, so an absent key keeps the default. Ranges are
    // not checked here; the constructor limits them.
    s.fillRate = static_cast<float>(settings.GetNumber("adFillRate", s.fillRate));
    s.loadSeconds = static_cast<float>(settings.GetNumber("adLoadSeconds", s.loadSeconds));
    return s;
}

// The seed is read from settings_, not from the parameter, which has been moved from by then;
// settings_ must therefore stay declared before fills_. A fill rate of 1.5 becomes 1, and a
// negative load time becomes 0.
HouseAdService::HouseAdService(HouseAdSettings settings)
    : settings_(std::move(settings)), fills_(settings_.seed) {
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0f, 1.0f);
    settings_.loadSeconds = std::max(0.0f, settings_.loadSeconds);
}

HouseAdService::~HouseAdService() = default;

// Repeated calls do nothing, whether the first is still pending or done. The flag flips before the
// event is posted, so a listener that reacts with Load is accepted.
void HouseAdService::Initialize(const std::string& /*sdkKey*/) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    After(kInitializeSeconds, [this] {
        initializing_ = false;
        initialized_ = true;
        Post(AdEventType::Initialized, AdKind::Interstitial);
    });
}

// A kind that is already loading or ready ignores the call and posts nothing. A load refused
// before initialization leaves the slot untouched, so a later one can start.
void HouseAdService::Load(AdKind kind, const std::string& /*adUnitId*/) {
    Slot& s = slot(kind);
    if (s.loading || s.ready) return;
    if (!initialized_) {
        After(0, [this, kind] { Post(AdEventType::LoadFailed, kind, kAdErrorNotInitialized); });
        return;
    }
    s.loading = true;
    // Connectivity is sampled at the request, but the failure still takes the full load time,
    // during which the slot stays busy. No fill draw is used up.
    if (!DeviceInfo::IsOnline()) {
        After(settings_.loadSeconds, [this, kind] {
            slot(kind).loading = false;
            Post(AdEventType::LoadFailed, kind, kAdErrorNoNetwork);
        });
        return;
    }
    // Drawn at the request, so the outcome of the n-th load is the same whatever the frame rate.
    const bool fills = settings_.fillRate >= 1 || fills_.value() < settings_.fillRate;
    // With a fill rate of 0.7 a draw of 0.65 fills and one of 0.7 does not; at a rate of 1 no draw
    // is made.
    After(settings_.loadSeconds, [this, kind, fills] { FinishLoad(kind, fills); });
}

void HouseAdService::Show(AdKind kind, const std::string& placement) {
    Slot& s = slot(kind);
    if (!s.ready || viewOpen_) {
        After(0, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNotReady); });
        return;
    }
    // The loaded ad is spent before the prefab is tried, so a failed spawn needs a new Load too.
    // The refusal above leaves a ready slot ready.
    s.ready = false;
    GameObject* live = Spawn(settings_.adPrefab);
    HouseAdView* view = live ? live->GetComponent<HouseAdView>() : nullptr;
    if (!view) {
        if (live) {
            Log::Error("house ads: prefab {} has no HouseAdView; nothing is shown",
                       settings_.adPrefab);
            Destroy(live);
        }
        After(0, [this, kind] { Post(AdEventType::DisplayFailed, kind, kAdErrorNoCreative); });
        return;
    }
    Log::Info("house ads: showing {}{}",
              kind == AdKind::Interstitial ? "an interstitial" : "a rewarded video",
              placement.empty() ? "" : " for " + placement);
    view_ = Ref<HouseAdView>(view);
    viewOpen_ = true;
    showingKind_ = kind;
    view->onCompleted = [this, kind] { Post(AdEventType::RewardReceived, kind); };
    view->onClicked = [this, kind] { Post(AdEventType::Clicked, kind); };
    view->onClosed = [this] { CloseView(); };
    // The counter runs across both kinds, so successive ads step through the cards: with three
    // promos, the fourth ad passes 3 and gets card 0 again.
    view->Play(kind == AdKind::Rewarded, promosShown_++);
    Post(AdEventType::Displayed, kind);
}

// Reached from the view's close hook or from OnFrameBegin when the view has vanished, hence the
// null check. The open flag drops before Hidden is posted, so this ad no longer counts as showing
// when listeners hear of it.
void HouseAdService::CloseView() {
    if (view_) Destroy(view_->gameObject());
    view_ = {};
    viewOpen_ = false;
    Post(AdEventType::Hidden, showingKind_);
}

void HouseAdService::CreateBanner(const std::string& /*adUnitId*/, Color background) {
    if (banner_) return;
    GameObject* live = Spawn(settings_.bannerPrefab);
    HouseBannerView* banner = live ? live->GetComponent<HouseBannerView>() : nullptr;
    if (!banner) {
        if (live) {
            Log::Error("house ads: prefab {} has no HouseBannerView; no banner",
                       settings_.bannerPrefab);
            Destroy(live);
        }
        return;
    }
    banner->SetBackground(background);
    banner_ = Ref<HouseBannerView>(banner);
    // Applies a ShowBanner call that came before the banner existed.
    UpdateBanner();
}

void HouseAdService::ShowBanner(bool show) {
    bannerWanted_ = show;
    UpdateBanner();
}

void HouseAdService::UpdateBanner() {
    float strip = 0;
    if (banner_) {
        // A banner needs the network, as a real one does: offline the strip goes.
        GameObject* go = banner_->gameObject();
        const bool shown = bannerWanted_ && DeviceInfo::IsOnline();
        if (go->activeSelf() != shown) go->SetActive(shown);
        if (shown && banner_->background) {
            Vector3 c[4];
            // Corner 0 is the bottom left and corner 1 the top left, so their difference is the
            // height: y values of 0 and 100 give a strip of 100. A hidden banner leaves the strip
            // at 0.
            banner_->background->GetComponent<ui::RectTransform>()->GetWorldCorners(c);
            strip = c[1].y - c[0].y;
        }
    }
    // The screens below keep clear of it (the canvases that ask to).
    if (ui::Canvas::bottomStrip() != strip) ui::Canvas::SetBottomStrip(strip);
}

bool HouseAdService::IsBannerShown() const {
    return banner_ && banner_->gameObject()->activeInHierarchy();
}

void HouseAdService::OnFrameBegin() {
    // An ad torn down behind the service's back (its scene unloaded) counts as closed.
    if (viewOpen_ && !view_) CloseView();
    // Polled each frame, so the banner follows the connection going and returning without a new
    // ShowBanner call.
    UpdateBanner();
    AdvanceTimers(Time::unscaledDeltaTime());  // the network's own clock: unscaled seconds
    AdService::OnFrameBegin();
}

void HouseAdService::OnShutdown() {
    // Pending timers and the view's hooks capture this service, so both are cut here; a view still
    // alive afterwards can no longer call back into it.
    ClearTimers();
    ui::Canvas::SetBottomStrip(0);
    if (view_) {
        view_->onClosed = nullptr;
        view_->onCompleted = nullptr;
        view_->onClicked = nullptr;
    }
}

}  // namespace engine
