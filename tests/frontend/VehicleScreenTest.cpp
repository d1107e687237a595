// The vehicle screen: ownership, prices, buying with coins and the wrap-around of the arrows.
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "frontend/VehicleSelectionN.h"

using namespace rm;
using test::component;
using test::Json;
using test::object;
using test::paths;
using test::row;

namespace {

// Opens the vehicle screen on a scene built for a chosen number of vehicles and drives it through
// its public calls. Vehicle i costs 1000 * i, so the first is free. The store carries the coins in
// TotalCash and ownership in one numbered Vehicle key each, while the screen's static index picks
// the vehicle that the arrows, purchases and price text refer to. The tests then compare visible
// objects, texts and stored values.
Json screen(int vehicles) {
  Json prices = Json::array();
  for (int i = 0; i < vehicles; ++i) prices.push_back(1000 * i);
  Json text = component("Text");
  return Json::array(
      {object("Screen", true,
              Json::array({component("VehicleSelectionN", {{"Panel", paths("Notices", "N", 2)},
                                                           {"Vehicle", paths("Cars", "V", vehicles)},
                                                           {"Spec", paths("Cards", "S", vehicles)},
                                                           {"VehiclePrice", prices},
                                                           {"buyButton", "Buy"},
                                                           {"selectButton", "Select"},
                                                           {"BUYAD", "BuyAd"},
                                                           {"totalCoins", "Coins"},
                                                           {"price", "Price"}})})),
       object("Notices", true, {}, row("N", 2)), object("Cars", true, {}, row("V", vehicles)),
       object("Cards", true, {}, row("S", vehicles)), object("Buy"), object("Select"), object("BuyAd"),
       object("Coins", true, Json::array({text})), object("Price", true, Json::array({text}))});
}

struct Garage {
  explicit Garage(int vehicles, int cash = 0)
      : game(test::TestGame::Files{{"Vehicles", test::sceneText(screen(vehicles))},
                                   {"MainMenu", test::sceneText(Json::array())}}) {
    // Written before the scene starts, so the screen opens with these coins.
    game.host->store->setInt("TotalCash", cash);
    // The index is static and outlives each game, so it gets a known value other than the 0 on
    // which the screen must open.
    VehicleSelectionN::_index = 2;  // a mission's choice does not carry onto the screen
    EXPECT_TRUE(game.start("Vehicles"));
    game.frames(1);
  }
  VehicleSelectionN& v() { return game.component<VehicleSelectionN>("Screen"); }
  bool on(const std::string& p) { return game.find(p)->activeSelf(); }
  std::string text(const std::string& p) { return game.component<Text>(p).text; }
  // Returns the number of the one vehicle on show, or -1 when none or several are active, so a
  // vehicle left on beside the right one fails the comparison. For each active vehicle it also
  // expects the card with the same number to be on.
  int shown() {
    int n = -1, count = 0;
    for (int i = 0; i < v().Vehicle.length(); ++i)
      if (on("Cars/V" + std::to_string(i))) {
        n = i;
        ++count;
        EXPECT_TRUE(on("Cards/S" + std::to_string(i)));
      }
    return count == 1 ? n : -1;
  }
  test::TestGame game;
};

}  // namespace

TEST(VehicleScreen, FirstRunOwnsOnlyTheFirstVehicle) {
  Garage g(4);
  EXPECT_EQ(VehicleSelectionN::_index, 0);
  // The fallback is 0, so reading 1 proves that the screen itself stored the first vehicle as
  // owned.
  EXPECT_EQ(g.game.host->store->getInt("Vehicle0", 0), 1);
  EXPECT_EQ(g.shown(), 0);
  EXPECT_EQ(g.text("Price"), "0");
  EXPECT_TRUE(g.on("Select"));
  EXPECT_FALSE(g.on("Buy"));
  EXPECT_FALSE(g.on("BuyAd"));
  g.v().Right();
  EXPECT_EQ(g.text("Price"), "1000");
  EXPECT_TRUE(g.on("Buy"));
  EXPECT_TRUE(g.on("BuyAd"));
  EXPECT_FALSE(g.on("Select"));
  EXPECT_EQ(g.game.engine().device().sleepTimeout(), -1);
}

TEST(VehicleScreen, ArrowsWrapAround) {
  {
    Garage g(4);
    g.v().Left();
    EXPECT_EQ(g.shown(), 3);
    g.v().Right();
    EXPECT_EQ(g.shown(), 0);
    g.v().Right();
    g.v().Right();
    g.v().Right();
    EXPECT_EQ(g.shown(), 3);
    g.v().Right();
    EXPECT_EQ(g.shown(), 0);
  }
  // With a single vehicle both arrows wrap straight back to index 0.
  Garage one(1);
  one.v().Left();
  EXPECT_EQ(VehicleSelectionN::_index, 0);
  one.v().Right();
  EXPECT_EQ(VehicleSelectionN::_index, 0);
}

TEST(VehicleScreen, BuyingTakesExactlyThePriceOrShowsTheNotice) {
  // One coin short of vehicle 3's price, so the refusal is tested right at its edge.
  Garage g(4, 2999);
  g.v().Right();
  g.v().Right();
  g.v().Right();  // vehicle 3 costs 3000
  g.v().Buy();
  EXPECT_TRUE(g.on("Notices/N0")) << "not enough coins";
  EXPECT_EQ(g.game.host->store->getInt("TotalCash", 0), 2999);
  EXPECT_EQ(g.game.host->store->getInt("Vehicle3", 0), 0);
  // Thirty frames make 0.5 s; one more steps past the moment of closing.
  g.game.frames(31);
  EXPECT_FALSE(g.on("Notices/N0")) << "the notice closes itself after 0.5 s";
  g.v().Left();  // vehicle 2 costs 2000; then 999 left
  // Exactly the price of vehicle 2, so the purchase goes through and leaves 0: equal coins are
  // enough.
  g.game.host->store->setInt("TotalCash", 2000);
  g.v().Buy();
  EXPECT_TRUE(g.on("Notices/N1"));
  // A fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(g.game.host->store->getInt("TotalCash", -1), 0);
  EXPECT_EQ(g.game.host->store->getInt("Vehicle2", 0), 1);
  // Once owned, the vehicle's price reads 0 instead of 2000.
  EXPECT_EQ(g.text("Price"), "0");
  EXPECT_TRUE(g.on("Select"));
  g.v().Ok();
  EXPECT_FALSE(g.on("Notices/N1"));
  g.v().Buy();  // already owned: nothing changes and nothing shows
  EXPECT_FALSE(g.on("Notices/N0"));
  EXPECT_FALSE(g.on("Notices/N1"));
  EXPECT_EQ(g.game.host->store->getInt("TotalCash", -1), 0);
  g.game.host->store->setInt("TotalCash", 70);
  g.game.frames(1);
  EXPECT_EQ(g.text("Coins"), "70") << "coins earned elsewhere show at once";
  // Moves from vehicle 2 to vehicle 3, which 70 coins could not buy; BuyAd marks it owned and
  // leaves the coins alone.
  g.v().Right();
  g.v().BuyAd();
  EXPECT_EQ(g.game.host->store->getInt("Vehicle3", 0), 1);
  EXPECT_EQ(g.game.host->store->getInt("TotalCash", -1), 70);
  g.v().Rewarrrdd();
  EXPECT_TRUE(g.game.log().contains("garage"));
  g.v().Back();
  g.game.frames(1);
  EXPECT_EQ(g.game.engine().sceneManager().activeScene().name(), "MainMenu");
}
