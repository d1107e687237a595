/*
 * The shared logic of the garage's shop pages, with keys and policies taken from each page's
 * rules. SelectNoPlate is the centre: it previews an item, and equips and saves it if owned.
 * Buying and the ad reward both write ownership first and then call it again to redraw. The item
 * lists are read with the same index and must match the price list in length.
 */
#include "garage/ShopPage.h"

#include "ads/CallAds.h"
#include "mission/Rewards.h"
#include "mission/Show.h"

using namespace rm;

namespace {

void showAll(const Array<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& o : objects) o->setActive(active);
}

}  // namespace

void ShopPage::onStart() {
  publish();
  const Rules& r = rules();
  // Ownership of the first item and of free items is written before the selection below, which
  // reads it to choose between equipping and previewing.
  if (r.markFirstOwned) store().setInt(indexedKey(r.prefix, 0), 1);
  for (int i = 0; i < VehiclePrice.length(); ++i)
    if (VehiclePrice[i] == 0) store().setInt(indexedKey(r.prefix, i), 1);
  flushOn(kSetup);
  NoPlateOriginalIndex = store().getInt(r.keys[0], 0);
  if (!onPage(NoPlateOriginalIndex)) {
    // A save from a build with more items: show the first one; the key stays as saved until an
    // owned item is shown.
    log().warning(gameObject().path() + ": saved item " + std::to_string(NoPlateOriginalIndex) +
                  " is not on this page; showing item 0");
    NoPlateOriginalIndex = 0;
  }
  {
    struct SettingUp {
      // The destructor clears the flag on every way out of the block, so only the selection made
      // during set-up skips the equip event.
      bool& flag;
      ~SettingUp() { flag = false; }
    } scope{settingUp_ = true};
    SelectNoPlate(NoPlateOriginalIndex);
  }
  writeBalance(store().getInt("TotalCash", 0));
}

bool ShopPage::owned(int index) const { return store().getInt(indexedKey(rules().prefix, index), 0) == 1; }

bool ShopPage::onPage(int index) const { return index >= 0 && index < VehiclePrice.length(); }

void ShopPage::SelectNoPlate(int index) {
  if (!onPage(index)) {
    log().warning(gameObject().path() + ": no item " + std::to_string(index) + " on this page (0.." +
                  std::to_string(VehiclePrice.length() - 1) + ")");
    return;
  }
  showAll(selected, false);
  show(selected[index]);
  // Set for locked items too, because the purchase and the ad reward act on the item being
  // previewed.
  bumberIndex = index;
  // Every lock is refreshed, not just the chosen one, so a new purchase shows on the next
  // selection.
  for (int i = 0; i < VehiclePrice.length(); ++i) {
    const bool mine = owned(i);
    lockImages[i]->setActive(!mine);
    unlockImage[i]->setActive(mine);
  }
  // Selecting an owned item equips it at once; a locked one leaves the saved selection alone.
  if (owned(index)) {
    setPriceTexts("Owned");
    NoPlateOriginalIndex = index;
    showAll(buyButton, false);
    showAll(watchadd, false);
    showAll(selectButton, true);
    show(unlockImage[index]);
    hide(lockImages[index]);
    storeSelection(index, index);
    flushOn(kEquip);
    // The event list may be shorter than the page; items beyond its end equip without an event.
    if (!settingUp_ && index < onEquip.length()) onEquip[index].invoke();
  } else {
    showAll(buyButton, true);
    showAll(watchadd, true);
    showAll(selectButton, false);
    setPriceTexts(std::to_string(VehiclePrice[index]) + rules().priceSuffix);
  }
}

void ShopPage::BuyNoPlate() {
  // One purchase at a time: a second press during the notice would charge twice.
  if (purchase_.running()) return;
  purchase_ = startSequence(dly());
}

Sequence ShopPage::dly() {
  const int balance = store().getInt("TotalCash", 0);
  // Having exactly the price is enough: 300 coins buy an item costing 300.
  if (balance < VehiclePrice[bumberIndex]) {
    show(Panel[0]);
    co_await waitSeconds(2.5f);
    hide(Panel[0]);
    SelectNoPlate(bumberIndex);
    co_return;
  }
  NoPlateOriginalIndex = bumberIndex;
  show(Panel[1]);
  co_await waitSeconds(2.5f);
  // Whatever is shown now is what the player gets and pays for.
  hide(Panel[1]);
  store().setInt(indexedKey(rules().prefix, bumberIndex), 1);
  storeSelection(NoPlateOriginalIndex, bumberIndex);
  // The balance is read again because coins may have changed during the 2.5 seconds of the notice;
  // the earlier value would overwrite that.
  const int left = store().getInt("TotalCash", 0) - VehiclePrice[bumberIndex];
  store().setInt("TotalCash", left);
  flushOn(kBuy);
  writeBalance(left);
  // The item now counts as owned, so this equips it and swaps the buy buttons for select.
  SelectNoPlate(bumberIndex);
}

void ShopPage::add() {
  // Without a rewards object the press does nothing, unless the page's rules say to ask anyway.
  if (!rules().askRouterAlways && !CallAds::rewards) return;
  afterRewardedAd(static_cast<ShopPage&>(*this), &ShopPage::buyadd);
}

// Grants the previewed item and leaves the coins untouched.
void ShopPage::buyadd() {
  store().setInt(indexedKey(rules().prefix, bumberIndex), 1);
  storeSelection(bumberIndex, bumberIndex);
  flushOn(kGrant);
  SelectNoPlate(bumberIndex);
}

void ShopPage::storeSelection(int equipped, int shown) {
  const std::vector<std::string>& keys = rules().keys;
  // The first key takes the equipped item and any further keys the shown one: with two keys,
  // equipped 2 and shown 5 are saved as 2 and 5.
  for (size_t k = 0; k < keys.size(); ++k) store().setInt(keys[k], k == 0 ? equipped : shown);
}

void ShopPage::flushOn(Flush when) {
  // The rule is a bit mask, so a page can flush at some of these moments and not at others.
  if (rules().flush & when) store().flush();
}

void ShopPage::writeBalance(int balance) {
  for (const Ref<Text>& t : totalCoins) t->text = std::to_string(balance);
}

void ShopPage::setPriceTexts(const std::string& text) {
  for (const Ref<Text>& t : priceTexts) t->text = text;
}
