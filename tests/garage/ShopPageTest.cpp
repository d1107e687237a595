// The garage's shop pages on small scenes of their own: what a fresh install shows, buying with
// coins after the notice, refusals, the ad grant, the two-copy controls and bad indices.
#include <gtest/gtest.h>

#include <map>

#include "garage/GarageScene.h"
#include "garage/ShopPage.h"
#include "platform/UI.h"

namespace rm::test {
namespace {

// Builds a one-page shop scene for a given page type, item prices and coin balance, and reads
// results back from both the saved store and the scene's objects. A test constructs it, may write
// further keys, then calls start() to load the scene; after that it drives the page through
// SelectNoPlate, BuyNoPlate, add or buyadd and steps frames to let a notice run out. Saved names
// differ by page type, so key() and flag() translate the type into the key of the equipped index
// and the key that marks one item as owned. Tests that loop over pageKinds() hold every type to
// the same rules.
struct ShopGame {
  explicit ShopGame(const std::string& type, std::vector<int> prices = {0, 300, 0, 500}, int coins = 0,
                    bool active = true)
      : kind(pageKind(type)), game("Shop", sceneText(shopScene(kind, prices, active))) {
    // Written before start(), so the page finds this balance when the scene loads. The constructor
    // is the only place that does it, which lets a second start() show what was really saved.
    store().setInt("TotalCash", coins);
  }
  // The extra frame lets the page finish its set-up before a test looks at it. It may be called
  // again once the host has been replaced.
  void start() {
    EXPECT_TRUE(game.start("Shop")) << logText(game);
    game.frames(1);
  }
  // Looked up through the host on each call, so it follows the new host after a restart. A
  // reference kept from before would point into the destroyed one.
  Store& store() { return *game.host->store; }
  // The path must exist, as the result of find is used directly. An object under an inactive
  // parent counts as inactive too.
  bool active(const std::string& path) { return game.find(path)->activeInHierarchy(); }
  std::string text(const std::string& path) { return game.component<Text>(path).text; }
  ShopPage& page() { return *game.find("Shop")->getComponent<ShopPage>(); }
  std::string item(int i, const std::string& part) { return "Shop/Items/I" + std::to_string(i) + "/" + part; }
  std::string key() const { return page_key(kind.type); }
  // Key that holds the index of the equipped item. A type not listed falls through to the rims'
  // key, so a new page type needs its own line here.
  static std::string page_key(const std::string& type) {
    if (type == "Backbumper") return "nopl";
    if (type == "FBumpers") return "frontbumber";
    if (type == "bodytexture") return "bodyTextureIndex";
    if (type == "texture") return "CarTextureIndex";
    if (type == "Tyretexture") return "CartyreTextureIndex";
    return "rim";
  }
  // Key that marks item i as owned: the prefix followed by the index, so item 1 of bodytexture
  // gives "CarbodyTexture0" + "1" = "CarbodyTexture01". For bumpers and rims the prefix equals the
  // equipped-index key, so "nopl" holds the choice and "nopl1" the ownership of item 1. An unknown
  // type throws from at().
  std::string flag(int i) const {
    static const std::map<std::string, std::string> prefix = {
        {"Backbumper", "nopl"},    {"FBumpers", "frontbumber"},       {"bodytexture", "CarbodyTexture0"},
        {"texture", "CarTexture"}, {"Tyretexture", "CartyreTexture"}, {"rims", "rim"}};
    return prefix.at(kind.type) + std::to_string(i);
  }

  // Must stay declared before game: members are initialised in this order and the scene text is
  // made from kind.
  PageKind kind;
  TestGame game;
};

TEST(ShopPages, FreshInstallShowsTheFreeItemsOwnedAndThePricedOnesLocked) {
  for (const PageKind& kind : pageKinds()) {
    SCOPED_TRACE(kind.type);
    ShopGame s(kind.type, {0, 300, 0, 500});
    s.start();
    // Items priced 0 are granted at set-up by writing their flag, not just shown as unlocked.
    for (int i : {0, 2}) {
      EXPECT_EQ(s.store().getInt(s.flag(i)), 1);
      EXPECT_FALSE(s.active(s.item(i, "Lock")));
      EXPECT_TRUE(s.active(s.item(i, "Unlock")));
    }
    for (int i : {1, 3}) {
      // Asks for the key itself, since a stored 0 would also read as not owned.
      EXPECT_FALSE(s.store().hasKey(s.flag(i)));
      EXPECT_TRUE(s.active(s.item(i, "Lock")));
    }
    EXPECT_TRUE(s.active(s.item(0, "Selected")));
    EXPECT_EQ(s.text("Shop/Copy0/Price"), "Owned");
    EXPECT_TRUE(s.active("Shop/Copy0/Select"));
    EXPECT_FALSE(s.active("Shop/Copy0/Buy"));
    EXPECT_FALSE(s.active("Shop/Copy0/WatchAd"));
    EXPECT_EQ(s.text("Shop/Copy0/Coins"), "0");
    // Set-up shows the saved choice without dressing the car: its own appliers do that.
    EXPECT_FALSE(s.active("Equipped/E0"));
  }
}

TEST(ShopPages, OnlyTheMarkingPagesOwnAPricedFirstItem) {
  for (const PageKind& kind : pageKinds()) {
    SCOPED_TRACE(kind.type);
    ShopGame s(kind.type, {200, 300});
    s.start();
    // With no free item in the list, every type but texture still writes the flag of item 0 and
    // shows it as owned. The texture page leaves it for sale at 200.
    const bool marks = kind.type != "texture";
    EXPECT_EQ(s.store().getInt(s.flag(0)), marks ? 1 : 0);
    EXPECT_EQ(s.text("Shop/Copy0/Price"), marks ? "Owned" : "200 $");
    EXPECT_EQ(s.active("Shop/Copy0/Buy"), !marks);
  }
}

TEST(ShopPages, PriceTextsCarryEachPagesSuffix) {
  for (const PageKind& kind : pageKinds()) {
    SCOPED_TRACE(kind.type);
    ShopGame s(kind.type);
    s.start();
    s.page().SelectNoPlate(1);
    const bool plain = kind.type == "Backbumper" || kind.type == "FBumpers";
    EXPECT_EQ(s.text("Shop/Copy0/Price"), plain ? "300$" : "300 $");
    if (!kind.twoCopies) {
      EXPECT_EQ(s.text("Shop/Copy0/WatchPrice"), s.text("Shop/Copy0/Price"));
    }
    EXPECT_TRUE(s.active("Shop/Copy0/Buy"));
    EXPECT_FALSE(s.active("Shop/Copy0/Select"));
    // Looking at an item not owned changes neither the equipped item nor any saved key.
    EXPECT_EQ(s.page().NoPlateOriginalIndex, 0);
    // The default of -1 tells a missing key from a saved 0, so this also requires that the page
    // has already stored its choice.
    EXPECT_EQ(s.store().getInt(s.key(), -1), 0);
    EXPECT_FALSE(s.active("Equipped/E1"));
  }
}

TEST(ShopPages, ABalanceEqualToThePriceBuysWhenTheNoticeCloses) {
  for (const PageKind& kind : pageKinds()) {
    SCOPED_TRACE(kind.type);
    // Exactly the price of item 1, so a comparison that demanded more than the price would refuse
    // the purchase.
    ShopGame s(kind.type, {0, 300, 0, 500}, 300);
    s.start();
    s.page().SelectNoPlate(1);
    s.page().BuyNoPlate();
    s.page().BuyNoPlate();  // a second press during the notice buys nothing more
    EXPECT_TRUE(s.active("Shop/Bought"));
    s.game.frames(140);  // 2.33 s: the notice is still up and nothing is charged
    EXPECT_TRUE(s.active("Shop/Bought"));
    EXPECT_EQ(s.store().getInt("TotalCash"), 300);
    EXPECT_FALSE(s.store().hasKey(s.flag(1)));
    // 152 frames in all, about 2.53 s, so the notice has to close between 2.33 s and 2.53 s.
    // Charge, ownership and equipping all land at that moment.
    s.game.frames(12);
    EXPECT_FALSE(s.active("Shop/Bought"));
    EXPECT_EQ(s.store().getInt("TotalCash"), 0);
    EXPECT_EQ(s.store().getInt(s.flag(1)), 1);
    EXPECT_EQ(s.store().getInt(s.key()), 1);
    EXPECT_EQ(s.text("Shop/Copy0/Price"), "Owned");
    EXPECT_EQ(s.text("Shop/Copy0/Coins"), "0");
    EXPECT_TRUE(s.active("Shop/Copy0/Select"));
    EXPECT_FALSE(s.active(s.item(1, "Lock")));
    EXPECT_TRUE(s.active("Equipped/E1"));
    // The rims page saves the choice under a second key as well, and the two must agree.
    if (kind.type == "rims") {
      EXPECT_EQ(s.store().getInt("SelectedRimIndex"), 1);
    }
  }
}

TEST(ShopPages, TooFewCoinsShowTheNoticeAndChangeNothing) {
  // One coin short of the price, the nearest balance that must be refused.
  ShopGame s("FBumpers", {0, 300}, 299);
  s.start();
  s.page().SelectNoPlate(1);
  s.page().BuyNoPlate();
  EXPECT_TRUE(s.active("Shop/NotEnough"));
  // About 2.58 s, enough for the notice to close, so a charge made on closing would show in the
  // checks below.
  s.game.frames(155);
  EXPECT_FALSE(s.active("Shop/NotEnough"));
  EXPECT_EQ(s.store().getInt("TotalCash"), 299);
  EXPECT_FALSE(s.store().hasKey("frontbumber1"));
  EXPECT_EQ(s.store().getInt("frontbumber"), 0);
  EXPECT_TRUE(s.active("Shop/Copy0/Buy"));
  EXPECT_EQ(s.text("Shop/Copy0/Price"), "300$");
}

TEST(ShopPages, APageClosedDuringTheNoticeGrantsAndChargesNothing) {
  ShopGame s("rims", {0, 300}, 1000);
  s.start();
  s.page().SelectNoPlate(1);
  s.page().BuyNoPlate();
  // One second in, well before the notice closes, so the purchase is still pending when the page
  // is switched off.
  s.game.frames(60);
  s.game.find("Shop")->setActive(false);
  // Longer than a whole notice: a timer that kept running on the closed page would have charged by
  // now.
  s.game.frames(200);
  EXPECT_EQ(s.store().getInt("TotalCash"), 1000);
  EXPECT_FALSE(s.store().hasKey("rim1"));
  EXPECT_EQ(s.store().getInt("SelectedRimIndex"), 0);
  // Opened again, the page can buy it as before.
  s.game.find("Shop")->setActive(true);
  // Works without selecting again, so item 1 is still the one shown. A press during a notice is
  // ignored, so this also needs the pending state to have been cleared by the closing. 1000 - 300
  // leaves 700.
  s.page().BuyNoPlate();
  s.game.frames(155);
  EXPECT_EQ(s.store().getInt("TotalCash"), 700);
  EXPECT_EQ(s.store().getInt("rim1"), 1);
}

TEST(ShopPages, TheBodyTexturePageDrivesBothCopiesOfItsControls) {
  ShopGame s("bodytexture", {0, 300}, 450);
  s.start();
  for (const char* c : {"Shop/Copy0", "Shop/Copy1"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(s.text(std::string(c) + "/Price"), "Owned");
    EXPECT_EQ(s.text(std::string(c) + "/Coins"), "450");
    EXPECT_TRUE(s.active(std::string(c) + "/Select"));
  }
  s.page().SelectNoPlate(1);
  for (const char* c : {"Shop/Copy0", "Shop/Copy1"}) {
    EXPECT_EQ(s.text(std::string(c) + "/Price"), "300 $");
    EXPECT_TRUE(s.active(std::string(c) + "/Buy"));
    EXPECT_TRUE(s.active(std::string(c) + "/WatchAd"));
    EXPECT_FALSE(s.active(std::string(c) + "/Select"));
  }
  s.page().BuyNoPlate();
  s.game.frames(155);
  for (const char* c : {"Shop/Copy0", "Shop/Copy1"}) {
    // 450 - 300 = 150, and both copies must follow the new balance.
    EXPECT_EQ(s.text(std::string(c) + "/Coins"), "150");
    EXPECT_EQ(s.text(std::string(c) + "/Price"), "Owned");
  }
  EXPECT_EQ(s.store().getInt("CarbodyTexture01"), 1);
  EXPECT_EQ(s.store().getInt("bodyTextureIndex"), 1);
}

TEST(ShopPages, TheAdButtonDoesNothingWhileTheRouterHoldsItsFlagsOff) {
  for (const PageKind& kind : pageKinds()) {
    SCOPED_TRACE(kind.type);
    ShopGame s(kind.type, {0, 300});
    s.start();
    s.page().SelectNoPlate(1);
    s.page().add();
    // Five seconds, to catch a grant that arrives late as well as one made at once.
    s.game.frames(300);
    EXPECT_FALSE(s.store().hasKey(s.flag(1)));
    EXPECT_EQ(s.game.errorLines(), 0) << logText(s.game);
  }
}

TEST(ShopPages, TheAdRewardGrantsTheShownItemWithoutCoins) {
  // Ten coins cannot pay for item 2 at 600, so only the reward can explain the ownership checked
  // below.
  ShopGame s("Tyretexture", {0, 300, 600}, 10);
  s.start();
  s.page().SelectNoPlate(2);
  // Calls the reward step directly, because add() grants nothing while ads are off. No frames
  // follow, so the grant has to be complete when the call returns.
  s.page().buyadd();
  EXPECT_EQ(s.store().getInt("CartyreTexture2"), 1);
  EXPECT_EQ(s.store().getInt("CartyreTextureIndex"), 2);
  EXPECT_EQ(s.store().getInt("TotalCash"), 10);
  EXPECT_EQ(s.text("Shop/Copy0/Price"), "Owned");
  EXPECT_TRUE(s.active("Equipped/E2"));
}

TEST(ShopPages, IndicesOffThePageChangeNothing) {
  ShopGame s("Backbumper", {0, 300, 500});
  s.store().setInt("nopl", 7);  // saved by a build with more bumpers
  s.start();
  EXPECT_TRUE(s.active(s.item(0, "Selected")));
  EXPECT_EQ(s.page().NoPlateOriginalIndex, 0);
  // Three items make 0..2 valid, so this tries one below, one just past the end and one far off.
  for (int bad : {-1, 3, 1000}) {
    s.page().SelectNoPlate(bad);
    EXPECT_EQ(s.page().bumberIndex, 0);
    EXPECT_TRUE(s.active(s.item(0, "Selected")));
  }
  // A bad index is logged, but not as an error.
  EXPECT_EQ(s.game.errorLines(), 0) << logText(s.game);
  EXPECT_TRUE(s.game.log().contains("no item 1000 on this page (0..2)"));
}

TEST(ShopPages, OwnershipAndTheChoiceSurviveARestart) {
  ShopGame s("texture", {200, 300}, 500);
  s.start();
  s.page().BuyNoPlate();  // item 0 is not owned on this page
  s.game.frames(155);
  EXPECT_EQ(s.store().getInt("CarTexture0"), 1);
  // The options belong to the host, so they are copied out before it is destroyed. The new host
  // opens with the same ones and can only know what the old one saved.
  engine::HostOptions o = s.game.host->options;
  s.game.host.reset();
  s.game.host = std::make_unique<engine::GameHost>(o);
  s.start();
  // 500 - 200 = 300. The ShopGame constructor did not run again, so this balance comes from the
  // save and not from the starting coins.
  EXPECT_EQ(s.store().getInt("TotalCash"), 300);
  EXPECT_EQ(s.text("Shop/Copy0/Price"), "Owned");
  EXPECT_EQ(s.page().NoPlateOriginalIndex, 0);
  EXPECT_FALSE(s.active("Shop/Items/I0/Lock"));
}

}  // namespace
}  // namespace rm::test
