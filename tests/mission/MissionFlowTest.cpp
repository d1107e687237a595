// The mission controller in the real gameplay scene: set-up from saved settings, ad badges, the
// level start, completion and its unlock walk, failure, pause, leaving the mission, refuel.
#include <gtest/gtest.h>

#include "ads/CallAds.h"
#include "mission/GameManger.h"
#include "mission/LevelTimer.h"
#include "support/Mission.h"
#include "world/CollionCOunt.h"

using namespace rm;

namespace {

// Starts a level, skips its intro and starts the engine: the vehicle is in play.
struct Playing : test::Mission {
  // The waits are simulated time: 3.2 s bring the intro to where it can be skipped, and 1.2 s more
  // bring up the start button. The button is clicked only if it shows, so a level that does not
  // offer it at that moment leaves this constructor with its engine not started.
  explicit Playing(int level) : Mission(level) {
    seconds(3.2f);
    click("HUD/SkipButton");
    seconds(1.2f);
    if (active("HUD/StartEngine")) click("HUD/StartEngine");
  }
  // Reads the static instance on each call, so no reference is kept across a scene load. It needs
  // a loaded gameplay scene, since the pointer is dereferenced unchecked.
  GameManger& gm() { return *GameManger::instance; }
  Rigidbody& body(const std::string& vehicle) { return *object(vehicle).getComponent<Rigidbody>(); }
};

// Restores the router's flags whatever a test set.
struct FlagsOff {
  // The flags are static and outlive a Mission, so a test that sets them would change the set-up
  // of the tests after it. A destructor also runs when an ASSERT leaves the test early.
  ~FlagsOff() {
    for (auto& f : CallAds::flags()) *f.value = false;
  }
};

}  // namespace

TEST(MissionSetup, FirstRunAppliesAndStoresTheDefaults) {
  test::Mission m(0, 1);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(m.store().getInt("MobileController", -1), 0);
  EXPECT_EQ(m.store().getInt("Music", -1), 0);
  EXPECT_EQ(m.store().getInt("Quality", -1), 0);
  EXPECT_EQ(m.store().getInt("Siran", -1), 0);
  EXPECT_TRUE(m.object("HUD/PausePannel/Controls/Mark0").activeSelf());
  EXPECT_FALSE(m.object("HUD/PausePannel/Controls/Mark1").activeSelf());
  EXPECT_EQ(m.engine().vehicles().controlType(), ControlType::SteeringWheel);
  EXPECT_FALSE(m.object("Vehicles/Ambulance").getComponent<AudioSource>()->enabled()) << "siren off";
  // Music and Siran run in opposite senses: a stored 0 leaves the music at full volume but keeps
  // the siren off.
  EXPECT_FLOAT_EQ(m.object("Sounds/Music").getComponent<AudioSource>()->volume, 1.0f);
  // Level 0 hides the vehicle for its storm intro and shows the timer bar.
  EXPECT_FALSE(m.object("Vehicles/Ambulance").activeSelf());
  EXPECT_TRUE(m.active("HUD/UIBAR"));
  EXPECT_FLOAT_EQ(m.engine().renderSettings().reflectionIntensity, 0.64f);
  EXPECT_FLOAT_EQ(m.object("RccCamera/Camera").getComponent<Camera>()->farClip, 50.0f) << "a desktop";
}

TEST(MissionSetup, SavedSettingsOutsideTheirRangeChangeNothing) {
  struct Case {
    int controller, music, quality, siren;
    ControlType type;
    bool mark0, musicOn, qualityMark0, sirenOn;  // marks nobody sets keep their authored (hidden) state
  };
  // Columns are the four stored values, then what set-up should make of them. Music is off only
  // for 1, so the 2 in the last row counts as on; the siren is on only for 1, so the 2 there
  // counts as off.
  const Case cases[] = {
      {1, 1, 2, 1, ControlType::TouchButtons, false, false, false, true},
      {2, 0, 1, 0, ControlType::Tilt, false, true, false, false},
      // 3 touches neither the marks nor the scheme; music 2 is on; quality 5 applies none; siren 2 is off.
      {3, 2, 5, 2, ControlType::SteeringWheel, false, true, true, false},
  };
  for (const Case& c : cases) {
    test::Mission m(0);
    m.store().setInt("MobileController", c.controller);
    m.store().setInt("Music", c.music);
    m.store().setInt("Quality", c.quality);
    m.store().setInt("Siran", c.siren);
    // The settings are read while the scene sets itself up. The Mission above has already done
    // that with an empty store, so the values written since take effect only through a second
    // load.
    m.engine().sceneManager().loadNow("SampleScene");
    m.frames(1);
    // The row with 3 expects the steering wheel because that scheme was already in force after the
    // first load and an unknown value leaves it alone.
    EXPECT_EQ(m.engine().vehicles().controlType(), c.type) << c.controller;
    EXPECT_EQ(m.object("HUD/PausePannel/Controls/Mark0").activeSelf(), c.mark0) << c.controller;
    EXPECT_EQ(m.object("Sounds/Music").getComponent<AudioSource>()->volume == 1.0f, c.musicOn) << c.music;
    EXPECT_EQ(m.object("HUD/PausePannel/Quality/Mark0").activeSelf(), c.qualityMark0) << c.quality;
    EXPECT_EQ(m.object("Vehicles/Ambulance").getComponent<AudioSource>()->enabled(), c.sirenOn) << c.siren;
    EXPECT_EQ(m.store().getInt("MobileController"), c.controller) << "an unknown scheme is not rewritten";
  }
}

TEST(MissionSetup, BadgesFollowTheirFlags) {
  // Declared before the missions, so it is destroyed last and the flags stay as set for as long as
  // a mission in this test is alive.
  FlagsOff restore;
  {
    test::Mission m(0, 1);
    for (int k = 0; k < 14; ++k)
      EXPECT_FALSE(GameManger::instance->addimages[k]->activeSelf()) << "all off: badge " << k;
  }
  // The flags must be set before the Mission is built, because the badges are switched during
  // set-up. The inner scope above has ended the first mission by now, so the second one starts
  // from a new scene.
  CallAds::controladdimage = true;
  CallAds::timeaddimage = true;
  test::Mission m(0, 1);
  GameManger& gm = *GameManger::instance;
  for (int k = 0; k < 14; ++k) {
    // The two flags together light badges 0, 8, 10 and 12 out of 0 to 13. The loop also checks
    // that the other ten stay dark.
    const bool on = k == 0 || k == 10 || k == 12 || k == 8;
    EXPECT_EQ(gm.addimages[k]->activeSelf(), on) << "badge " << k;
  }
}

TEST(MissionSetup, SettingsButtonsAndSpeedLevels) {
  Playing m(4);
  // The lowering of the torque comes some time after the level start, so the test has to wait past
  // it before it reads 80 - 30 = 50.
  m.seconds(2.5f);
  VehicleController& truck = *m.object("Vehicles/CraneTruck").getComponent<VehicleController>();
  EXPECT_FLOAT_EQ(truck.engineTorque, 50.0f) << "80 authored, 30 less two seconds into the level";
  EXPECT_FLOAT_EQ(truck.maxSpeed, 30.0f);
  m.click("HUD/RccCanvas/Speed1");
  // Speed1 sets the same torque the truck already has, so only the change of the top speed from 30
  // to 45 shows that the click worked.
  EXPECT_FLOAT_EQ(truck.engineTorque, 50.0f);
  EXPECT_FLOAT_EQ(truck.maxSpeed, 45.0f);
  m.click("HUD/RccCanvas/Speed3");  // rewarded ads are off: the reward comes at once
  EXPECT_FLOAT_EQ(truck.engineTorque, 70.0f);
  // The ambulance is not the vehicle driven in this level, which makes it a witness that the speed
  // buttons reach beyond the player's own.
  EXPECT_FLOAT_EQ(m.object("Vehicles/Ambulance").getComponent<VehicleController>()->maxSpeed, 55.0f)
      << "every vehicle changes";
  m.click("HUD/RccCanvas/Pause");  // the in-mission settings are on the pause panel
  m.click("HUD/PausePannel/Music/MusicOff0");
  // A stored 1 means music off. The pressed button is then locked and its counterpart released, so
  // just one of the pair can be clicked.
  EXPECT_EQ(m.store().getInt("Music"), 1);
  EXPECT_FALSE(m.object("HUD/PausePannel/Music/MusicOff0").getComponent<Button>()->interactable);
  EXPECT_TRUE(m.object("HUD/PausePannel/Music/MusicOn0").getComponent<Button>()->interactable);
  EXPECT_FLOAT_EQ(m.object("Sounds/Music").getComponent<AudioSource>()->volume, 0.0f);
  m.click("HUD/PausePannel/Quality/High");
  EXPECT_EQ(m.engine().renderSettings().qualityLevel, 2);
  EXPECT_EQ(m.store().getInt("Quality"), 2);
  m.click("HUD/PausePannel/Controls/Next");  // steering wheel -> touch buttons
  EXPECT_EQ(m.engine().vehicles().controlType(), ControlType::TouchButtons);
  EXPECT_EQ(m.store().getInt("MobileController"), 1);
}

TEST(LevelStart, RunsTwiceWhenTheIntroEndsAfterASkip) {
  Playing m(0);
  VehicleController& car = *m.object("Vehicles/Ambulance").getComponent<VehicleController>();
  EXPECT_FLOAT_EQ(car.engineTorque, 50.0f);
  // Calls the level start by hand, in place of the signal that the intro animation gives at its
  // end. The skip has already run it once, so the torque goes 80, 50, 20.
  m.gm().LvlStartAnimationSIgnals();
  m.frames(2);
  EXPECT_FLOAT_EQ(car.engineTorque, 20.0f) << "lowered by 30 twice";
  EXPECT_NEAR(m.object("Vehicles/Ambulance").transform().position().z, 0.0f, 1e-3f);
}

TEST(Completion, UnlockWalkWithAndWithoutALiveLevelList) {
  {
    Playing m(2);
    // Set in advance to show what completion does to a key above the finished level. With no level
    // list in the scene the 1 must survive.
    m.store().setInt("levvvel3", 1);
    m.gm().Complete();
    EXPECT_EQ(m.store().getInt("levvvel2"), 1);
    EXPECT_EQ(m.store().getInt("levvvel3"), 1) << "without a level list the later keys stay";
    EXPECT_FALSE(m.log().contains("Unlocked only level"));
  }
  Playing m(1);
  // A level list of five buttons that survives into the mission.
  GameObject& list = m.engine().scenes().create("LevelList");
  auto& levels = list.addComponent<LevelSelection>();
  for (int i = 0; i < 5; ++i)
    levels.LevelButton.push_back(&m.engine().scenes().create("Button" + std::to_string(i)));
  // A value that completion would not write itself, so an unwanted write of 0 or 1 to this key
  // would show.
  m.store().setInt("levvvel0", 7);
  m.store().setInt("levvvel4", 1);
  // Finishing level 1 stores 1 for itself and for level 2, then walks the rest of the five buttons
  // and stores 0. Key 4 therefore falls from 1 to 0, and key 0, below the walk, keeps its 7.
  m.gm().Complete();
  EXPECT_EQ(m.store().getInt("levvvel0"), 7) << "levels below the next one are left alone";
  EXPECT_EQ(m.store().getInt("levvvel1"), 1);
  EXPECT_EQ(m.store().getInt("levvvel2"), 1);
  EXPECT_EQ(m.store().getInt("levvvel3"), 0);
  EXPECT_EQ(m.store().getInt("levvvel4"), 0);
  EXPECT_TRUE(m.log().contains("Unlocked only level: 2"));
  EXPECT_EQ(m.object("HUD/CompletePannel/Coins").getComponent<Text>()->text, "500");
  // The win sequence: particles after 1 s, the win panel at 2.5 s, the victory panel at 4.5 s.
  m.seconds(1.1f);
  EXPECT_TRUE(m.active("Effects/Confetti1"));
  // The waits add up from completion: 1.1 s, then 2.6 s, then 4.6 s, each 0.1 s past the step it
  // checks.
  m.seconds(1.5f);
  EXPECT_FALSE(m.active("Effects/Confetti1"));
  EXPECT_TRUE(m.active("HUD/YouWinPannel"));
  m.seconds(2.0f);
  EXPECT_TRUE(m.active("HUD/VictoryPannel"));
  EXPECT_FLOAT_EQ(m.engine().audio().volume(), 0.0f);
}

TEST(LevelTimer, TextFormat) {
  // Seconds are cut off, not rounded: 59.99 gives 0:59 and 0.5 gives 0:00. Minutes are not padded,
  // seconds always take two digits.
  const std::pair<float, const char*> cases[] = {
      {75.5f, "1:15"}, {600.0f, "10:00"}, {59.99f, "0:59"}, {0.5f, "0:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(LevelTimer::format(seconds), text) << seconds;
}

TEST(LevelTimer, OfferOpensAtOneSecondAndDecliningFailsWithoutCoins) {
  Playing m(0);
  m.frames(1);  // the countdown starts with the engine
  m.store().setInt("ONE", 100);
  auto& timer = *m.object("Vehicles/Ambulance").getComponent<LevelTimer>();
  // The clock is just under a minute after its first frame, and because the text drops fractions
  // it already reads 0:59.
  EXPECT_EQ(m.object("HUD/RccCanvas/TimerText").getComponent<Text>()->text, "0:59");
  // A frame is 1/60 s, so 24 frames take 0.4 s and leave about 1.0 s, and six more leave 0.9 s.
  // The two checks bracket the threshold from both sides.
  timer.currentTime = 1.4f;
  m.frames(24);
  EXPECT_FALSE(timer.adOfferShown) << "1.0 s left";
  m.frames(6);  // 0.9 s left: the offer opens as the time passes one second, not at zero
  EXPECT_TRUE(timer.adOfferShown);
  // The rest of the last second is discarded when the offer opens, so the clock shows zero while
  // the player decides.
  EXPECT_FLOAT_EQ(timer.currentTime, 0.0f);
  EXPECT_TRUE(m.active("HUD/TimeOfferPanel"));
  EXPECT_FALSE(m.active("HUD/RccCanvas"));
  // The high drag holds the vehicle still behind the panel. Granting extra time has to take it off
  // again, as checked below.
  EXPECT_FLOAT_EQ(m.body("Vehicles/Ambulance").drag(), 50.0f);
  // Extra time, as the rewarded ad's callback grants it; the offer comes back 10 s later.
  timer.WatchAdForExtraTime();
  EXPECT_FLOAT_EQ(m.body("Vehicles/Ambulance").drag(), 0.0f);
  EXPECT_TRUE(timer.isTimerRunning);
  // With 10 s granted and the offer due when one second is left, it returns after about 9 s, so
  // 9.5 s is enough.
  m.seconds(9.5f);
  EXPECT_TRUE(m.active("HUD/TimeOfferPanel"));
  // Without rewarded ads the watch button grants nothing.
  m.click("HUD/TimeOfferPanel/Watch");
  EXPECT_FALSE(timer.isTimerRunning);
  m.click("HUD/TimeOfferPanel/Skip");
  EXPECT_TRUE(m.active("HUD/TimerFailPanel"));
  EXPECT_FALSE(m.object("Vehicles/Ambulance").activeSelf());
  // The controller's own failure costs 50 coins, as the obstacle test shows. The balance of 100
  // proves that this path does not go through that charge.
  EXPECT_EQ(m.store().getInt("ONE"), 100) << "the timer's own failure takes no coins";
}

TEST(Failure, TheSixthObstacleHitFailsOnceAndTakesFifty) {
  Playing m(0);
  // Less than the penalty on purpose, so the test also shows that the charge is not limited to
  // what the player owns.
  m.store().setInt("ONE", 30);
  // Seven crates tagged as obstacles fall on the ambulance, one after another.
  Vec3 at = m.object("Vehicles/Ambulance").transform().position();
  for (int i = 0; i < 7; ++i) {
    GameObject& crate = m.engine().scenes().create("Crate" + std::to_string(i));
    crate.setTag("Obstacle");
    crate.transform().setPosition(at + Vec3{0, 3.0f, 0});
    crate.addComponent<Rigidbody>();
    crate.addComponent<BoxCollider>();
    m.seconds(0.6f);
    // Each crate is removed before the next one falls, so it cannot lie on the vehicle and add
    // further contacts. The frame after it lets the removal take effect.
    m.engine().scenes().destroy(crate);
    m.frames(1);
  }
  auto& lives = *m.object("Vehicles/Ambulance").getComponent<CollionCOunt>();
  // Seven crates fall but six are counted, one for each life icon, so the extra hit cannot fail
  // the level a second time.
  EXPECT_EQ(lives.collisionCount, 6) << "counting stops at the last icon";
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(m.object("HUD/RccCanvas/Lives/Life" + std::to_string(i)).activeSelf());
  EXPECT_TRUE(m.object("HUD/RedPannel").activeSelf());
  EXPECT_TRUE(m.active("HUD/YouLossPannel"));
  m.seconds(2.1f);
  EXPECT_TRUE(m.active("HUD/DefeatPannel"));
  // The balance goes 30 - 50 = -20. It is read after the wait, when the defeat panel is up.
  EXPECT_EQ(m.store().getInt("ONE"), -20) << "50 taken once, below zero";
  m.gm().Fail();
  // Waits as long as the first failure needed, so that a delayed second charge would have happened
  // by the time the balance is read.
  m.seconds(2.1f);
  EXPECT_EQ(m.store().getInt("ONE"), -20);
}

TEST(Interruptions, PauseHoldsTheVehicleAndResumeLetsItGo) {
  Playing m(0);
  auto& timer = *m.object("Vehicles/Ambulance").getComponent<LevelTimer>();
  m.click("HUD/RccCanvas/Pause");
  EXPECT_TRUE(m.active("HUD/PausePannel"));
  EXPECT_FLOAT_EQ(m.body("Vehicles/Ambulance").drag(), 100.0f);
  EXPECT_FALSE(timer.enabled());
  EXPECT_FLOAT_EQ(m.engine().time().timeScale(), 1.0f) << "pausing a mission does not stop time";
  // Neither 0 nor 1: resuming must treat such a value as music on, which the volume check at the
  // end confirms.
  m.store().setInt("Music", 7);
  m.click("HUD/PausePannel/Resume");
  EXPECT_FALSE(m.active("HUD/PausePannel"));
  // The vehicle's normal drag returns, not zero, which is what the timer leaves behind after
  // granting extra time.
  EXPECT_FLOAT_EQ(m.body("Vehicles/Ambulance").drag(), 0.05f);
  EXPECT_TRUE(timer.enabled());
  EXPECT_FLOAT_EQ(m.engine().audio().volume(), 1.0f);
}

TEST(Interruptions, RestartHomeAndNext) {
  {
    Playing m(1);
    m.click("HUD/RccCanvas/Pause");
    m.click("HUD/PausePannel/Restart");
    EXPECT_TRUE(m.active("HUD/LoadingPannel"));
    m.seconds(3.1f);
    EXPECT_EQ(m.engine().scenes().activeScene().name(), "SampleScene");
    EXPECT_FALSE(m.active("HUD/LoadingPannel")) << "a fresh copy of the scene";
    // The level number is static, so the reload starts the same level again.
    EXPECT_EQ(LevelSelection::LevelNo, 1);
  }
  {
    Playing m(0);
    m.gm().Home();
    m.seconds(4.2f);
    EXPECT_EQ(m.engine().scenes().activeScene().name(), "MainMenu");
    // The menu saw the one-shot message (it opens on its return view) and consumed it, flushed.
    m.frames(1);
    EXPECT_TRUE(m.active("ReturnCamera"));
    engine::EngineLog quiet;
    quiet.setEcho(false);
    // Opens a second store on the same directory while the game still runs, so it sees only what
    // has been written out. The fallback of -1 separates a stored 0 from a missing key.
    SqliteStore reopened(m.dir_ / "save", quiet);
    EXPECT_EQ(reopened.getInt("panesl", -1), 0);
  }
  struct Case {
    int level;
    int nextLevel;
    const char* scene;
  };
  // Level 4 is the last: its number stays at 4 and the menu is loaded. The others count up and
  // reload the gameplay scene.
  for (Case c : {Case{2, 3, "SampleScene"}, Case{3, 4, "SampleScene"}, Case{4, 4, "MainMenu"}}) {
    Playing m(c.level);
    m.gm().Next();
    m.seconds(4.2f);
    EXPECT_EQ(LevelSelection::LevelNo, c.nextLevel) << c.level;
    EXPECT_EQ(m.engine().scenes().activeScene().name(), c.scene) << c.level;
    if (c.level == 4) {
      m.frames(1);
      EXPECT_TRUE(m.active("ReturnCamera")) << "the menu is entered as from a mission";
      EXPECT_EQ(m.store().getInt("panesl", -1), 0);
    }
  }
}

TEST(Interruptions, RefuelPanel) {
  Playing m(3);
  m.store().setInt("ONE", 500);
  m.gm().paycoins();
  // The price is 1000, so 500 becomes -500 and the panel still opens.
  EXPECT_EQ(m.store().getInt("ONE"), -500) << "the balance is not checked";
  EXPECT_TRUE(m.active("HUD/RefuelPanel"));
}

TEST(OnScreenControls, TheCraneLevelCanBeFinishedByTouchAlone) {
  test::Mission m(4);
  auto& ui = m.host->ui;
  auto centre = [&](const std::string& path) {
    return m.object(path).getComponent<RectTransform>()->screenRect().center();
  };
  // Presses at the control's centre, lets simulated time pass and releases, so the control acts in
  // each frame between. A hold of 0.05 s is three frames, which amounts to a tap.
  auto hold = [&](const std::string& path, float seconds) {
    ui.pointerDown(centre(path));
    m.seconds(seconds);
    ui.pointerUp(centre(path));
  };
  m.seconds(5.2f);  // the intro plays out
  m.click("HUD/StartEngine");
  ui.pointerDown(centre("HUD/Description2/Go"));  // the mission's description panel first
  ui.pointerUp(centre("HUD/Description2/Go"));
  m.nearFinish("Vehicles/CraneTruck", 4);  // the route's last stretch, up the road in
  hold("HUD/RccCanvas/Gas", 4.0f);         // to the work site
  m.seconds(3.5f);                         // the truck's cutscene hands over to the crane
  // Stops the test here if the crane has not taken over, since the presses below would have no
  // controls to land on.
  ASSERT_TRUE(m.active("HUD/CraneControls"));
  hold("HUD/CraneControls/Grab", 0.05f);
  hold("HUD/CraneControls/ArmUp", 1.0f);
  hold("HUD/CraneControls/TurnRight", 3.0f);
  hold("HUD/CraneControls/Grab", 0.05f);
  m.seconds(2.0f);
  EXPECT_TRUE(m.log().contains("Current Level Completed: 4"));
}
