// The ad manager's six banner slots and the rotation of banner ids.
#include "ads/AdmobAdManager.h"

using namespace rm;

// Maps a slot to pointers into the manager's own fields, so the shared banner code can read and
// write all slots alike. The pointers are valid only while the manager exists.
AdmobAdManager::SlotFields AdmobAdManager::slot(Slot s) {
  switch (s) {
    case TopLeft:
      return {&bannerViewTopLeft, &bannerViewTopLeftLoaded, &bannerViewTopLeftShowing};
    case TopRight:
      return {&bannerViewTopRight, &bannerViewTopRightLoaded, &bannerViewTopRightShowing};
    case RectangleBottomLeft:
      return {&bannerViewRectangleBottomLeft, &bannerViewRectangleBottomLeftLoaded,
              &bannerViewRectangleBottomLeftShowing};
    case FullAdaptiveTop:
      return {&bannerViewFullAdaptiveTop, &bannerViewFullAdaptiveTopLoaded,
              &bannerViewFullAdaptiveTopShowing};
    case CustomWidthAdaptiveTop:
      return {&bannerViewCustomWidthAdaptiveTop, &bannerViewCustomWidthAdaptiveTopLoaded,
              &bannerViewCustomWidthAdaptiveTopShowing};
    case SmartTop:
    // kSlots is the count and not a slot. It shares the SmartTop result so that every path returns
    // valid pointers.
    case kSlots:
      break;
  }
  return {&bannerViewSmartTop, &bannerViewSmartTopLoaded, &bannerViewSmartTopShowing};
}

void AdmobAdManager::CheckForAdIds() {
  // Fills only a blank first entry and leaves an empty list empty. createBanner falls back to the
  // test id for other blanks.
  if (!admobBannerIds.empty() && admobBannerIds.front().empty()) admobBannerIds.front() = kTestBannerId;
}

void AdmobAdManager::showSlot(Slot s, BannerSize size, BannerPosition position) {
  // A loaded slot is shown again without a new request, and size and position are then ignored;
  // they matter only when a banner is created. For a new banner, the showing flag is set by its
  // load event.
  SlotFields f = slot(s);
  if (!*f.loaded) {
    // Not loaded yet (never asked for, still loading, or failed): a fresh banner replaces it.
    *f.view = ShowAdmobBanner(*f.view, size, position);
  } else if (*f.view) {
    (*f.view)->show();
    *f.showing = true;
  }
}

AdmobAdManager::View AdmobAdManager::ShowAdmobBanner(View view, BannerSize size, BannerPosition position) {
  return createBanner(std::move(view), size, position, CreateAdRequest());
}

AdmobAdManager::View AdmobAdManager::ShowAdmobBannerCollapsible(View view, BannerSize size,
                                                                BannerPosition position) {
  AdRequest request = CreateAdRequest();
  if (position == BannerPosition::Top) request.extras.emplace_back("collapsible", "top");
  if (position == BannerPosition::Bottom) request.extras.emplace_back("collapsible", "bottom");
  return createBanner(std::move(view), size, position, std::move(request));
}

AdmobAdManager::View AdmobAdManager::createBanner(View view, BannerSize size, BannerPosition position,
                                                  AdRequest request) {
  // The slot still points at this old view until showSlot stores the returned one.
  if (view) view->destroy();
  std::string id = kTestBannerId;
  if (!ShowTestAds) {
    const int n = admobBannerIds.length();
    // A blank entry uses the test id but still takes its turn in the rotation. The range test also
    // covers an empty list.
    if (bannerInc >= 0 && bannerInc < n && !admobBannerIds[bannerInc].empty()) id = admobBannerIds[bannerInc];
    ++bannerInc;
    // With three ids, successive banners use entries 0, 1, 2 and then 0 again. The counter is
    // shared by all slots, so the id depends on the order of creation and not on the slot. In test
    // mode it does not move.
    if (bannerInc >= n) bannerInc = 0;
  }
  View created = services().ads().createBanner(id, size, position);
  // Relies on load events arriving later, from the frame loop: the handlers are attached on the
  // next line, and the slot receives the view only after this method returns. An event raised
  // inside loadAd would reach no slot.
  created->loadAd(request);
  ListenToAdEvents(created);
  return created;
}

void AdmobAdManager::ListenToAdEvents(const View& view) {
  // The banner is found again by comparing with the slots when its event arrives; a weak pointer
  // keeps the view's own handlers from holding it alive.
  std::weak_ptr<BannerView> weak = view;
  Ref<AdmobAdManager> self(this);
  view->onLoaded = [self, weak] {
    auto v = weak.lock();
    // Both must still exist: the manager may have gone with its scene, and the view may have been
    // replaced.
    if (AdmobAdManager* m = self.get(); m && v) m->ChangeBannerBools(v.get(), true);
  };
  view->onLoadFailed = [self, weak](const AdError&) {
    auto v = weak.lock();
    // Marking the slot as not loaded makes the next show request create a new banner; no retry is
    // started here.
    if (AdmobAdManager* m = self.get(); m && v) m->ChangeBannerBools(v.get(), false);
  };
}

void AdmobAdManager::ChangeBannerBools(const BannerView* view, bool state) {
  for (int s = 0; s < kSlots; ++s) {
    SlotFields f = slot(static_cast<Slot>(s));
    // Compares identity, so a late event from a banner that has since been replaced matches no
    // slot and changes nothing.
    if (f.view->get() == view) {
      *f.loaded = state;
      *f.showing = state;
    }
  }
}

void AdmobAdManager::HideAdMobBanner(const View& view) {
  // Null for a slot that was never asked for, which makes the hide methods callable at any time.
  if (view) view->hide();
}

void AdmobAdManager::ShowAdMobBannerTopLeft() {
  showSlot(TopLeft, BannerSize::standard(), BannerPosition::TopLeft);
}
void AdmobAdManager::ShowAdMobBannerTopRight() {
  showSlot(TopRight, BannerSize::standard(), BannerPosition::TopRight);
}
void AdmobAdManager::ShowAdMobRectangleBannerBottomLeft() {
  showSlot(RectangleBottomLeft, BannerSize::mediumRectangle(), BannerPosition::BottomLeft);
}
void AdmobAdManager::ShowAdmobAdpativeBannerTop() {
  showSlot(FullAdaptiveTop, BannerSize::anchoredAdaptive(BannerSize::kFullWidth), BannerPosition::Top);
}
void AdmobAdManager::ShowAdmobAdpativeBannerTopCustomWidth() {
  showSlot(CustomWidthAdaptiveTop, BannerSize::anchoredAdaptive(500), BannerPosition::Top);
}
void AdmobAdManager::ShowAdmobSmartBannerTop() {
  showSlot(SmartTop, BannerSize::smart(), BannerPosition::Top);
}

void AdmobAdManager::HideAdmobTopLeftBanner() {
  HideAdMobBanner(bannerViewTopLeft);
  // The loaded flag is left alone, so the next show brings back the same view without a new
  // request.
  bannerViewTopLeftShowing = false;
}
void AdmobAdManager::HideAdmobTopRightBanner() {
  HideAdMobBanner(bannerViewTopRight);
  bannerViewTopRightShowing = false;
}
void AdmobAdManager::HideAdmobBottomLeftBanner() {
  HideAdMobBanner(bannerViewRectangleBottomLeft);
  bannerViewRectangleBottomLeftShowing = false;
}
// Covers the three slots placed at Top; the top-left and top-right banners have their own methods.
void AdmobAdManager::HideAdmobTopBanner() {
  HideAdMobBanner(bannerViewFullAdaptiveTop);
  bannerViewFullAdaptiveTopShowing = false;
  HideAdMobBanner(bannerViewCustomWidthAdaptiveTop);
  bannerViewCustomWidthAdaptiveTopShowing = false;
  HideAdMobBanner(bannerViewSmartTop);
  bannerViewSmartTopShowing = false;
}
// Together these four calls reach all six slots, so a new slot needs a hide call in one of them.
void AdmobAdManager::HideAllAdmobBanners() {
  HideAdmobTopBanner();
  HideAdmobBottomLeftBanner();
  HideAdmobTopLeftBanner();
  HideAdmobTopRightBanner();
}
