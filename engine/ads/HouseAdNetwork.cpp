/*
 * Draws the game's own banners, full-screen ads and consent form on one canvas that outlives scene
 * changes, and plays the part of an ad network towards the game. A load goes to the chosen source,
 * and its answer becomes a banner strip or a full-screen ad object. Showing such an ad passes from
 * show() to present(), then updateFullScreen() runs the countdown until dismiss() hides the layer.
 * frame() drives it all: it advances the clock, runs due timers, delivers background answers and
 * counts the ad's time. Many callbacks go through later(), so they run in a frame and not inside
 * the call that caused them.
 */
#include "engine/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/Store.h"

namespace rm::engine {

namespace {

constexpr int kSortingOrder = 30000;  // over every screen of the game
// Holds "accepted" or "declined" once the player has answered; an empty status means no answer
// yet.
constexpr const char* kConsentKey = "consent.status";
const Color kAdTagColor{0.98f, 0.78f, 0.10f, 1};

// With anchors {0, 0} and {1, 1} the child stretches with its parent and `size` is added to the
// parent's size: {0, 0} fills it and negative values leave a margin.
GameObject& uiChild(Scenes& scenes, GameObject& parent, const std::string& name, Vec2 anchorMin,
                    Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  GameObject& go = scenes.create(name, &parent.transform());
  auto& rt = go.addComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return go;
}

// With `raycast` on, the image takes pointer presses. The ad tag turns it off so that it does not
// block what lies under it.
Image& image(GameObject& go, Color color, bool raycast = true) {
  auto& img = go.addComponent<Image>();
  img.color = color;
  img.raycastTarget = raycast;
  return img;
}

Text& text(GameObject& go, const std::string& s, int size, Color color, bool bold = false,
           TextAlign align = TextAlign::MiddleCenter) {
  auto& t = go.addComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.alignment = align;
  return t;
}

// The small yellow "Ad" mark every ad carries.
void adTag(Scenes& scenes, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size, int fontSize) {
  GameObject& tag = uiChild(scenes, parent, "AdTag", anchor, anchor, anchor, position, size);
  image(tag, kAdTagColor, false);
  GameObject& label = uiChild(scenes, tag, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  text(label, "Ad", fontSize, Color::black(), true);
}

// The result serves as both anchor and pivot, so the strip touches that edge or corner with no
// offset: Bottom gives {0.5, 0}, the middle of the lower edge.
Vec2 anchorOf(BannerPosition p) {
  switch (p) {
    case BannerPosition::Top:
      return {0.5f, 1};
    case BannerPosition::Bottom:
      return {0.5f, 0};
    case BannerPosition::TopLeft:
      return {0, 1};
    case BannerPosition::TopRight:
      return {1, 1};
    case BannerPosition::BottomLeft:
      return {0, 0};
    case BannerPosition::BottomRight:
      return {1, 0};
    case BannerPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 1};
}

}  // namespace

// ---- banners ----

class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(HouseAdNetwork& network, std::string unitId, BannerSize size, BannerPosition position)
      : network_(&network), unitId_(std::move(unitId)), size_(size), position_(position) {}
  // A banner let go without destroy() keeps its strip: the manager destroys what it replaces, and at
  // shutdown the strips go with the rest of HouseAds.

  void loadAd(const AdRequest& request) override {
    if (!network_ || destroyed_) return;
    // The answer comes on a later frame. A weak pointer lets the game drop the banner meanwhile,
    // and the answer is then ignored. shared_from_this() needs the banner to be owned by a
    // shared_ptr, as createBanner makes it.
    std::weak_ptr<HouseBanner> weak = shared_from_this();
    network_->source().request(std::nullopt, unitId_, request,
                               [weak](std::optional<Creative> creative, std::optional<AdError> error) {
                                 auto self = weak.lock();
                                 if (!self || self->destroyed_ || !self->network_) return;
                                 // A failed load leaves a strip from an earlier load on screen.
                                 if (!creative) {
                                   if (self->onLoadFailed)
                                     self->onLoadFailed(error.value_or(AdError{0, "no ad"}));
                                   return;
                                 }
                                 // The strip is built before onLoaded runs, so the handler can
                                 // already hide or inspect it.
                                 self->build(*creative);
                                 if (self->onLoaded) self->onLoaded();
                               });
  }
  void show() override {
    if (GameObject* v = view_.get()) v->setActive(true);
  }
  void hide() override {
    if (GameObject* v = view_.get()) v->setActive(false);
  }
  void destroy() override {
    // The flag stays set, so an answer still on its way cannot bring the strip back and later
    // loadAd calls do nothing.
    destroyed_ = true;
    removeView();
  }
  bool visible() const override {
    GameObject* v = view_.get();
    return v && v->activeSelf();
  }
  GameObject* view() const { return view_.get(); }
  // Called when the network is destroyed while the game still holds the banner; from then on
  // loadAd returns at once.
  void detach() { network_ = nullptr; }

 private:
  void build(const Creative& c) {
    removeView();
    Scenes& scenes = network_->engine().scenes();
    const Vec2 anchor = anchorOf(position_);
    // kFullWidth is a marker and not a size, so it is replaced by the canvas width measured at
    // this moment.
    float width = static_cast<float>(size_.width);
    if (size_.width == BannerSize::kFullWidth)
      width = network_->root().getComponent<RectTransform>()->localRect().width;
    const float height = network_->bannerHeight(size_);
    GameObject& go =
        uiChild(scenes, network_->root(), "Banner", anchor, anchor, anchor, {0, 0}, {width, height});
    image(go, c.color);
    // From a height of 120 the body text fits under the title. A strip of 50 shows only the title
    // at size 16, one of 90 at size 22, and one of 250 shows both at size 24.
    const bool tall = height >= 120;
    // In a low strip the title is 60 narrower than the strip and moved 22 to the right, so it
    // starts at 52 and ends 8 before the right edge. That clears the tag, which ends at 4 + 34 =
    // 38.
    GameObject& title = uiChild(scenes, go, "Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {tall ? 0.0f : 22.0f, 0},
                                {tall ? -24.0f : -60.0f, tall ? -60.0f : -8.0f});
    text(title, tall ? c.title + "\n" + c.body : c.title, tall ? 24 : (height >= 80 ? 22 : 16),
         Color::white(), true);
    adTag(scenes, go, {0, 1}, {4, -4}, {tall ? 48.0f : 34.0f, tall ? 28.0f : 20.0f}, tall ? 18 : 13);
    view_ = &go;
  }
  void removeView() {
    // The strip may already be gone, and after detach() there is no network to destroy it through;
    // the reference is cleared in either case.
    if (GameObject* v = view_.get(); v && network_) network_->engine().scenes().destroy(*v);
    view_.reset();
  }

  HouseAdNetwork* network_;
  std::string unitId_;
  BannerSize size_;
  BannerPosition position_;
  Ref<GameObject> view_;
  bool destroyed_ = false;
};

// ---- full-screen ads ----

void HouseFullScreenAd::show(std::function<void(const Reward&)> onEarned) {
  // The deferred failure callback holds this pointer, so the ad lives until onFailedToShow has run
  // even if the game lets go of it.
  auto self = shared_from_this();
  auto fail = [&](const std::string& why) {
    if (network_)
      network_->later(0, [self, why] {
        if (self->onFailedToShow) self->onFailedToShow(AdError{0, why});
      });
  };
  if (!network_) return;
  if (!canShowAd()) return fail("the ad was already shown or was destroyed");
  // Set before the two checks below, so an ad they refuse still counts as shown.
  shown_ = true;
  if (network_->settings().of(format_).failShow) return fail("the ad could not be shown (set to fail)");
  if (network_->showing()) return fail("another full-screen ad is on screen");
  const AdSettings& s = network_->settings();
  // Only rewarded formats look at the creative's own time. With seconds = 0 the countdown is 0;
  // with the default of -1 it is rewardedSeconds.
  countdown_ = rewarded() ? (creative_.seconds >= 0 ? creative_.seconds : s.rewardedSeconds)
                          : (format_ == AdFormat::AppOpen ? s.appOpenCloseAfter : s.interstitialCloseAfter);
  // Must be set before present(), which updates the countdown at once and grants the reward there
  // if the countdown is 0.
  onEarnedInternal = std::move(onEarned);
  network_->present(self);
}

void HouseFullScreenAd::destroy() {
  destroyed_ = true;
  // Taking down a destroyed ad does not raise onClosed.
  if (network_ && network_->showing() == this) network_->dismiss(*this, false);
}

// ---- the network ----

HouseAdNetwork::HouseAdNetwork(Engine& engine, AdSettings settings)
    : engine_(engine), settings_(std::move(settings)), jobs_(queue_) {
  // Checked before the source is created, so an unusable address falls through to the house source
  // below.
  if (settings_.network == "server" && !net::isHttpUrl(settings_.server)) {
    engine_.log().error("ads: the ad server \"" + net::redactUrl(settings_.server) +
                        "\" is not an http:// or https:// address; drawing house ads instead");
    settings_.network = "house";
  }
  if (settings_.network == "server") {
    source_ = std::make_unique<ServerAdSource>(settings_, jobs_, engine_.log());
  } else {
    source_ = std::make_unique<HouseAdSource>(
        settings_, [this](float s, std::function<void()> fn) { later(s, std::move(fn)); });
  }
  engine_.addSystem(this);
  engine_.setAds(this);
}

HouseAdNetwork::~HouseAdNetwork() {
  // Jobs that are still running must end first, because they use the log and the queue.
  jobs_.waitIdle();
  // The game may hold the ad or a banner longer than the network lives, so their pointers back to
  // it are cleared.
  if (showing_) showing_->detach();
  for (auto& w : banners_)
    if (auto b = w.lock()) b->detach();
  engine_.setAds(nullptr);
  engine_.removeSystem(this);
}

// With the clock at 10.0, a delay of 0.25 is due in the first frame that reaches 10.25. A delay of
// 0 means the next time frame() checks the timers, never inside this call.
void HouseAdNetwork::later(float realSeconds, std::function<void()> fn) {
  timers_.push_back({clock_ + realSeconds, std::move(fn)});
}

void HouseAdNetwork::initialize(std::function<void()> done) { later(0, std::move(done)); }

void HouseAdNetwork::load(AdFormat format, const std::string& unitId, const AdRequest& request,
                          LoadDone done) {
  requests_.push_back(std::string(adFormatName(format)) + " " + unitId);
  source_->request(
      format, unitId, request,
      [this, format, done = std::move(done)](std::optional<Creative> c, std::optional<AdError> e) {
        // `done` gets either an ad or an error; a source that gives neither is reported as "no
        // ad".
        if (!c) return done(nullptr, e.value_or(AdError{0, "no ad"}));
        done(std::make_shared<HouseFullScreenAd>(*this, format, std::move(*c)), std::nullopt);
      });
}

std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string& unitId, BannerSize size,
                                                         BannerPosition position) {
  requests_.push_back("banner " + unitId);
  auto banner = std::make_shared<HouseBanner>(*this, unitId, size, position);
  // The list holds weak pointers because the game owns its banners. Expired entries are removed
  // here so that the list does not keep growing.
  std::erase_if(banners_, [](auto& w) { return w.expired(); });
  banners_.push_back(banner);
  return banner;
}

// Counts banners the game still holds that have a strip. Hidden strips count too, since view()
// does not look at whether they are active.
int HouseAdNetwork::liveBanners() const {
  int n = 0;
  for (auto& w : banners_)
    if (auto b = w.lock(); b && b->view()) ++n;
  return n;
}

float HouseAdNetwork::bannerHeight(const BannerSize& size) const {
  // Until the canvas exists its height is taken as 720 and its full width as 1280.
  const float screenHeight = root_ ? root_->getComponent<RectTransform>()->localRect().height : 720.0f;
  switch (size.kind) {
    case BannerSize::Kind::Fixed:
      return static_cast<float>(size.height);
    case BannerSize::Kind::Smart:
      return screenHeight <= 400 ? 32.0f : screenHeight <= 720 ? 50.0f : 90.0f;
    case BannerSize::Kind::AnchoredAdaptive: {
      float width = size.width == BannerSize::kFullWidth ? 1280.0f : static_cast<float>(size.width);
      if (root_ && size.width == BannerSize::kFullWidth)
        width = root_->getComponent<RectTransform>()->localRect().width;
      // A width of 320 gives exactly 50, 480 gives 75, and 1280 gives 200, which is cut to 90.
      return std::clamp(std::round(width / 6.4f), 50.0f, 90.0f);
    }
  }
  return 50.0f;
}

GameObject& HouseAdNetwork::root() {
  // The canvas is made on first use, and made again if something has destroyed it.
  if (GameObject* r = root_.get()) return *r;
  Scenes& scenes = engine_.scenes();
  GameObject& go = scenes.create("HouseAds");
  go.addComponent<Canvas>().sortingOrder = kSortingOrder;
  go.addComponent<RectTransform>();
  scenes.dontDestroyOnLoad(go);
  root_ = &go;
  // The layer and the form were children of the old canvas, so both are forgotten here and rebuilt
  // under the new one when next needed.
  fullScreen_.reset();
  consentForm_.reset();
  return go;
}

// Builds the layer with empty texts. It is hidden between ads and reused, and present() fills in
// what differs from ad to ad.
void HouseAdNetwork::buildFullScreen() {
  Scenes& scenes = engine_.scenes();
  GameObject& layer = uiChild(scenes, root(), "FullScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  image(layer, {0.02f, 0.03f, 0.06f, 0.94f});  // takes every pointer press while the ad is up
  GameObject& creative =
      uiChild(scenes, layer, "Creative", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {880, 440});
  creativeImage_ = &image(creative, Color::white());
  creative.addComponent<Button>().onClick.addListener([this] { clickNow(); });
  titleText_ =
      &text(uiChild(scenes, creative, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {820, 90}),
            "", 46, Color::white(), true);
  bodyText_ =
      &text(uiChild(scenes, creative, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {820, 80}),
            "", 26, Color::white());
  kindText_ =
      &text(uiChild(scenes, creative, "Kind", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {820, 40}),
            "", 20, {0.9f, 0.9f, 0.9f, 1});
  adTag(scenes, layer, {0, 1}, {24, -20}, {84, 44}, 28);
  // The Close button covers 20 to 74 below the top edge, so the countdown at 82 sits 8 under it.
  countdownText_ = &text(uiChild(scenes, layer, "Countdown", {1, 1}, {1, 1}, {1, 1}, {-24, -82}, {460, 40}),
                         "", 24, Color::white(), false, TextAlign::MiddleRight);
  GameObject& close = uiChild(scenes, layer, "Close", {1, 1}, {1, 1}, {1, 1}, {-24, -20}, {240, 54});
  image(close, {0.92f, 0.92f, 0.92f, 1});
  close.addComponent<Button>().onClick.addListener([this] { closeNow(); });
  closeText_ = &text(uiChild(scenes, close, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "Close",
                     24, Color::black(), true);
  closeButton_ = &close;
  fullScreen_ = &layer;
}

void HouseAdNetwork::present(const std::shared_ptr<HouseFullScreenAd>& ad) {
  if (!fullScreen_ || !root_) buildFullScreen();
  // This shared pointer keeps the ad alive while it is on screen, even if the game drops its own.
  showing_ = ad;
  const Creative& c = ad->creative();
  creativeImage_->color = c.color;
  titleText_->text = c.title;
  bodyText_->text = c.body;
  kindText_->text = ad->rewarded()                      ? "Rewarded ad: watch to the end to earn the reward"
                    : ad->format() == AdFormat::AppOpen ? "Welcome back. This ad keeps the game free."
                                                        : "Advertisement";
  countdownText_->text.clear();
  closeText_->text = ad->rewarded() ? "Skip (no reward)" : "Close";
  // A rewarded ad can be skipped from the start. For the other formats the button stays hidden
  // until updateFullScreen() sees the countdown end.
  closeButton_->setActive(ad->rewarded());
  fullScreen_->setActive(true);
  // Later siblings are drawn on top, so the ad covers banners and the consent form on the same
  // canvas.
  fullScreen_->transform().setAsLastSibling();
  // Fills in the countdown before the first frame. A countdown of 0 earns the reward right here,
  // ahead of onOpened.
  updateFullScreen();
  source_->impression(c);
  later(0, [ad] {
    if (ad->onOpened) ad->onOpened();
    if (ad->onImpression) ad->onImpression();
    if (ad->onPaid) ad->onPaid(AdValue{1000, "USD"});
  });
}

void HouseAdNetwork::dismiss(HouseFullScreenAd& ad, bool raiseClosed) {
  if (showing_.get() != &ad) return;
  // `showing_` may be the last owner, so this copy keeps `ad` valid through the call and on until
  // onClosed has run.
  auto keep = showing_;
  // Cleared before onClosed is called, so that handler can show the next ad without being told one
  // is on screen.
  showing_.reset();
  if (GameObject* layer = fullScreen_.get()) layer->setActive(false);
  if (raiseClosed)
    later(0, [keep] {
      if (keep->onClosed) keep->onClosed();
    });
}

void HouseAdNetwork::updateFullScreen() {
  HouseFullScreenAd* ad = showing_.get();
  if (!ad) return;
  const double left = ad->countdown() - ad->elapsed;
  if (ad->rewarded() && !ad->earned && left <= 0) {
    // Set before the handler runs: if the handler gets back into this function, the reward is not
    // granted twice.
    ad->earned = true;
    // The handler may destroy or close the ad; this copy keeps it alive while the handler runs.
    auto keep = showing_;
    if (closeText_) closeText_->text = "Close";
    if (ad->onEarnedInternal) ad->onEarnedInternal(ad->creative().reward);
    if (!showing_) return;  // the reward's handler may have changed what is on screen
  }
  if (!countdownText_) return;
  // Rounded up, so 4.2 seconds left reads "5 s" and 0 is reached only when the time is over.
  const int secs = static_cast<int>(std::ceil(std::max(0.0, left)));
  std::string want;
  if (ad->rewarded()) {
    want = ad->earned ? "Reward earned" : "Reward in " + std::to_string(secs) + " s";
  } else if (left > 0) {
    want = "Close in " + std::to_string(secs) + " s";
  }
  // The text is replaced only when it differs, about once a second and not on every frame.
  if (countdownText_->text != want) countdownText_->text = want;
  if (!ad->rewarded() && left <= 0 && closeButton_ && !closeButton_->activeSelf())
    closeButton_->setActive(true);
}

void HouseAdNetwork::frame(float) {
  // Unscaled time keeps ads, delays and countdowns running while the game is paused or slowed.
  const double dt = engine_.time().unscaledDeltaTime();
  clock_ += dt;
  if (!timers_.empty()) {
    // Due timers are moved out first, because their callbacks may call later(), which adds to
    // `timers_` and would break the loop over it. Timers added that way wait for the next frame.
    // Those due in the same frame run in the order they were queued, not by due time.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
      // The small margin absorbs rounding in the summed frame times, which could otherwise push a
      // timer one frame late.
      if (it->at <= clock_ + 1e-9) {
        due.push_back(std::move(*it));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& t : due) engine_.guarded(nullptr, "ad network", t.fn);
  }
  // With this set, the frame blocks until the background jobs are done, so their answers arrive in
  // the drain just below.
  if (waitForAnswers_) jobs_.waitIdle();
  queue_.drain();
  if (showing_) {
    showing_->elapsed += dt;
    updateFullScreen();
  }
}

// Jumps to the end of the countdown, then updates at once, which grants the reward or reveals the
// Close button. Taking the larger value means elapsed time never goes back.
bool HouseAdNetwork::finishCountdown() {
  if (!showing_) return false;
  showing_->elapsed = std::max<double>(showing_->elapsed, showing_->countdown());
  updateFullScreen();
  return true;
}

// Does not look at the countdown; for a player it is the hidden button that prevents an early
// close. A rewarded ad closed before its time ends gives no reward.
bool HouseAdNetwork::closeNow() {
  if (!showing_) return false;
  dismiss(*showing_, true);
  return true;
}

// The ad stays open after a click. House creatives have no click address, so for them only
// onClicked follows.
bool HouseAdNetwork::clickNow() {
  if (!showing_) return false;
  auto ad = showing_;
  source_->click(ad->creative());
  if (!ad->creative().clickUrl.empty()) engine_.device().openUrl(ad->creative().clickUrl);
  later(0, [ad] {
    if (ad->onClicked) ad->onClicked();
  });
  return true;
}

// ---- consent ----

std::string HouseAdNetwork::consentStatus() const { return engine_.store().getString(kConsentKey, ""); }

// The outcome is fixed when the call is made; turning `consentOffline` on or off during the delay
// does not change it.
void HouseAdNetwork::update(const ConsentRequestParameters&,
                            std::function<void(std::optional<AdError>)> done) {
  std::optional<AdError> error;
  if (settings_.consentOffline) error = AdError{2, "the consent service cannot be reached"};
  later(settings_.loadSeconds, [done = std::move(done), error] { done(error); });
}

void HouseAdNetwork::loadAndShowFormIfRequired(std::function<void(std::optional<AdError>)> dismissed) {
  // The form appears only if it is required and no answer is stored. Otherwise `dismissed` still
  // runs, on a later frame and without an error.
  if (!settings_.consentRequired || !consentStatus().empty()) {
    later(0, [dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
    return;
  }
  showConsentForm(std::move(dismissed));
}

// Shows the form even when an answer is stored, so the player can change it. The form is built
// once and then reused.
void HouseAdNetwork::showConsentForm(std::function<void(std::optional<AdError>)> dismissed) {
  consentDismissed_ = std::move(dismissed);
  if (!consentForm_ || !root_) {
    Scenes& scenes = engine_.scenes();
    GameObject& form = uiChild(scenes, root(), "Consent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    image(form, {0, 0, 0, 0.7f});
    GameObject& panel =
        uiChild(scenes, form, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 400});
    image(panel, {0.97f, 0.97f, 0.97f, 1});
    text(uiChild(scenes, panel, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {700, 60}),
         "Your privacy", 36, Color::black(), true);
    text(uiChild(scenes, panel, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {700, 140}),
         "Rescue Missions shows ads to stay free. May our ad partners use data\nfrom this device to choose "
         "the ads "
         "you see? You can play either way.",
         22, {0.15f, 0.15f, 0.15f, 1});
    // With a width of 300 and centres at 170 and -170, the buttons leave a gap of 40 between them
    // and 60 to each side of the 760-wide panel.
    auto button = [&](const char* name, const char* label, float x, Color color, bool accepted) {
      GameObject& b = uiChild(scenes, panel, name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 32}, {300, 64});
      image(b, color);
      b.addComponent<Button>().onClick.addListener([this, accepted] { answerConsent(accepted); });
      text(uiChild(scenes, b, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), label, 26,
           Color::white(), true);
    };
    button("Accept", "Accept", 170, {0.13f, 0.55f, 0.25f, 1}, true);
    button("Decline", "Decline", -170, {0.45f, 0.45f, 0.48f, 1}, false);
    consentForm_ = &form;
  }
  consentForm_->setActive(true);
  consentForm_->transform().setAsLastSibling();
}

void HouseAdNetwork::answerConsent(bool accepted) {
  // Stored before the callback is queued, so consentStatus() already gives the new answer when the
  // callback runs.
  engine_.store().setString(kConsentKey, accepted ? "accepted" : "declined");
  if (GameObject* form = consentForm_.get()) form->setActive(false);
  // If no callback is waiting, the moved function is empty and nothing is queued.
  if (auto done = std::move(consentDismissed_)) later(0, [done] { done(std::nullopt); });
  // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly;
  // otherwise a second answer might run the callback again.
  consentDismissed_ = nullptr;
}

}  // namespace rm::engine
