// Pedestrians of the game's own prefab meeting the player's vehicle: the hit, the fine, the fright,
// the bystander's scream, missing parts and routes, and the scripted walk to a marker.
#include <gtest/gtest.h>

#include "world/WorldScene.h"

using namespace rm;
using rm::test::WorldScene;

namespace {

// A straight pavement along X and one walker on it at the origin heading +X; the player far off.
std::string street(const std::string& walker, const std::string& more = "", Vec3 player = {0, 0, -60}) {
  // The walker's text goes in between two commas supplied here, so it must not end with one. A
  // second person is joined inside `walker` with a comma of its own, as the test of the lost
  // walker does.
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
    {"name": "Pavement", "components": [{"type": "Waypoints", "points": ["Pavement/West", "Pavement/East"], "loop": false}],
     "children": [{"name": "West", "position": [-40, 0, 0]}, {"name": "East", "position": [40, 0, 0]}]},
    )" + walker +
         more + ",\n" + test::playerBox(player) + "]}";
}

// Index 1 is the second point of the pavement, East at x = 40, which is why the figure sets off
// towards +X. `extra` follows the PathFollower override directly, so it has to begin with a comma.
std::string pedestrian(const std::string& name = "Man", const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "template": "world/Pedestrian", "overrides": [
      {"type": "PathFollower", "fields": {"path": "Pavement", "index": 1}})" +
         extra + "]}";
}

}  // namespace

// The clock runs at 60 frames a second. Nine frames and half a second after the hit, about 0.65 s,
// the figure must still be there; another 0.45 s makes 1.1 s, and it must be gone.
TEST(PedestrianBehaviour, AHitKnocksThemDownCostsFiveCoinsOnceAndTheyAreGoneASecondLater) {
  WorldScene s(street(pedestrian()));
  ASSERT_TRUE(s.loaded) << s.errors();
  // A known balance before the hit makes the fine readable: 100 - 5 = 95.
  s.store().setInt("TotalCash", 100);
  s.seconds(0.5f);
  EXPECT_TRUE(s.component<Animator>("Man/Figure").getBool("Walk")) << "the walk cycle runs on the figure";
  const Vec3 at = s.object("Man").transform().position();
  // Half a second at 1.3 m/s is 0.65 m, so the bound shows real walking and leaves a little room
  // for the start.
  EXPECT_GT(at.x, 0.5f);

  // The vehicle is put beside the walker, across its line of travel, and gets three frames for the
  // contact to take effect.
  s.place("Player", at + Vec3{0, 0, -1});
  s.frames(3);
  EXPECT_TRUE(s.component<AudioSource>("Man").isPlaying()) << "the thud";
  EXPECT_TRUE(s.component<AudioSource>("Man/Voice").isPlaying()) << "the scream";
  EXPECT_TRUE(s.component<Animator>("Man").getBool("hit"));
  EXPECT_FALSE(s.component<Walker>("Man").enabled());
  EXPECT_FALSE(s.component<PathFollower>("Man").enabled());
  EXPECT_EQ(s.store().getInt("TotalCash"), 95);

  // The vehicle backs off and rolls over them again before they are gone: the same accident.
  s.place("Player", {0, 0, -60});
  // These frames apart let the first contact end, so the next placing is a new one and not the old
  // one still lasting.
  s.frames(3);
  s.place("Player", at + Vec3{0, 0, -1});
  s.frames(3);
  EXPECT_EQ(s.store().getInt("TotalCash"), 95);
  // Nine frames of walking on would have added about 0.2 m, twice what is allowed here.
  EXPECT_LT(s.object("Man").transform().position().x - at.x, 0.1f) << "they stopped where they were hit";
  s.seconds(0.5f);
  // The y of the up axis is the cosine of the tilt, so below 0.3 means more than 72 degrees from
  // upright.
  EXPECT_LT(s.object("Man/Figure").transform().up().y, 0.3f) << "lying on the ground";
  EXPECT_TRUE(s.object("Man").activeSelf());
  s.seconds(0.45f);
  EXPECT_FALSE(s.object("Man").activeSelf()) << "gone a second after the hit";
  EXPECT_EQ(s.lines(LogLevel::Error), 0);
}

TEST(PedestrianBehaviour, AFrightenedBystanderScreamsAndPaysOutOnEveryFright) {
  // No walker here: a bystander with only the fright's volume and voice.
  WorldScene s(street(R"({"name": "Bystander", "position": [0, 0, 10],
    "components": [{"type": "BoxCollider", "size": [4, 2, 4], "center": [0, 1, 0], "isTrigger": true},
                   {"type": "scared", "scaresound": "Bystander/Voice"}],
    "children": [{"name": "Voice", "components": [{"type": "AudioSource", "clip": "scream", "playOnEnable": false}]}]})"));
  ASSERT_TRUE(s.loaded) << s.errors();
  AudioSource& voice = s.component<AudioSource>("Bystander/Voice");
  s.place("Player", {0, 0, 10});
  s.frames(2);
  // The fallback of 1 would come back if the key had never been written. Reading -5 shows that it
  // was, and that the sum began at 0.
  EXPECT_EQ(s.store().getInt("TotalCash", 1), -5) << "from no balance at all, and below zero";
  EXPECT_TRUE(voice.isPlaying());

  // The vehicle has to leave the volume before it can enter again, since the payout comes with
  // each entry.
  s.place("Player", {0, 0, -60});
  s.seconds(0.5f);
  s.place("Player", {0, 0, 10});
  s.seconds(0.5f);
  EXPECT_EQ(s.store().getInt("TotalCash"), -10);
  // Had the first scream simply run on, its time would be about a second by now.
  EXPECT_NEAR(voice.time(), 0.5, 0.05) << "the scream starts again";
  // The first fright's pause lands two seconds after it, cutting the second scream short.
  s.seconds(1.05f);
  // The first fright is now about 2.08 s old and the second only 1.55 s, so a pause timed from the
  // second could not have silenced the voice yet.
  EXPECT_FALSE(voice.isPlaying());
}

// The stranger has the controller and a trigger volume but neither sound nor animator. The counts
// taken at the start are compared again after the hit, to show that the hit adds no error of its
// own.
TEST(PedestrianBehaviour, MissingPartsAreLoggedAtStartAndTheHitStillGoesThrough) {
  WorldScene s(street(R"({"name": "Stranger", "tag": "People", "position": [0, 0, 10],
    "components": [{"type": "BoxCollider", "size": [0.6, 1.5, 0.6], "center": [0, 1, 0], "isTrigger": true},
                   {"type": "PeoplesController"}]})"));
  ASSERT_TRUE(s.loaded) << s.errors();
  s.frames(2);
  EXPECT_EQ(s.lines(LogLevel::Error, "AudioSource component missing on Stranger"), 1);
  EXPECT_EQ(s.lines(LogLevel::Error, "Animator component missing on Stranger"), 1);
  EXPECT_EQ(s.lines(LogLevel::Warning, "check the pedestrian's set-up"), 2);
  s.place("Player", {0, 0, 10});
  // This is just over the second that passes between a hit and the person being switched off.
  s.seconds(1.1f);
  EXPECT_FALSE(s.object("Stranger").activeSelf());
  // Still the two errors from the start: the missing parts are not reported again when the hit
  // needs them.
  EXPECT_EQ(s.lines(LogLevel::Error), 2);
}

TEST(PedestrianBehaviour, AWalkerWithoutAPathSaysSoOnceAndStandsWhileTheOthersWalk) {
  // This template gets no override, so its PathFollower is left without a path, while the man
  // beside it has one.
  WorldScene s(street(R"({"name": "Lost", "template": "world/PedestrianRed", "position": [0, 0, 5]},)" +
                      pedestrian()));
  ASSERT_TRUE(s.loaded) << s.errors();
  s.seconds(2.0f);
  EXPECT_EQ(s.lines(LogLevel::Warning, "PathFollower on Lost has no path"), 1);
  // Counting every warning as well shows that the man with a path causes none.
  EXPECT_EQ(s.lines(LogLevel::Warning), 1);
  EXPECT_LT(Vec3::distance(s.object("Lost").transform().position(), {0, 0, 5}), 1e-4f);
  // Two seconds at 1.3 m/s make 2.6 m.
  EXPECT_NEAR(s.object("Man").transform().position().x, 2.6f, 0.05f) << "1.3 m/s";
}

// One frame near the vehicle is enough to start the fright. The vehicle is then taken away, so the
// running that follows comes from that one moment and not from its staying close.
TEST(PedestrianBehaviour, TheVehicleComingCloseSetsThemRunningBackTheWayTheyCame) {
  struct Case {
    const char* what;
    bool playerActive;
    float xAfterOneSecond;  // from 0, heading +X at 1.3 m/s; running back at 3.6 m/s
  };
  const Case cases[] = {{"the vehicle ahead", true, -3.6f}, {"a vehicle switched off", false, 1.3f}};
  for (const Case& c : cases) {
    WorldScene s(street(pedestrian()));
    ASSERT_TRUE(s.loaded) << s.errors();
    s.object("Player").setActive(c.playerActive);
    s.frames(40);  // past the first look round the scene
    // The walker has covered nearly 0.9 m in those 40 frames; back at the origin, its x after a
    // second is directly the distance run or walked.
    s.object("Man").transform().setPosition({0, 0, 0});
    // Five metres ahead and three to the side is about 5.8 m away, near enough to frighten without
    // touching.
    s.place("Player", {5, 0, 3});
    s.frames(1);
    s.place("Player", {0, 0, -60});
    s.seconds(1.0f);
    const float x = s.object("Man").transform().position().x;
    EXPECT_NEAR(x, c.xAfterOneSecond, 0.1f) << c.what;
    // The inactive vehicle frightens nobody, so there is no run whose end could be checked.
    if (!c.playerActive) continue;
    EXPECT_TRUE(s.component<Walker>("Man").isRunning());
    EXPECT_FLOAT_EQ(s.component<Animator>("Man/Figure").speed, 2.2f) << "the legs go faster";
    s.seconds(2.1f);  // three seconds of running in all
    EXPECT_FALSE(s.component<Walker>("Man").isRunning());
    EXPECT_FLOAT_EQ(s.component<Animator>("Man/Figure").speed, 1.0f);
    const float from = s.object("Man").transform().position().x;
    s.seconds(1.0f);
    // The difference is positive only if x went down. Three seconds at 3.6 m/s are 10.8 m, so the
    // west end at -40 is still far off.
    EXPECT_NEAR(from - s.object("Man").transform().position().x, 1.3f, 0.05f)
        << "walking on, still westwards";
  }
}

TEST(PedestrianBehaviour, AScriptedPersonWalksToTheirMarkerOnce) {
  struct Case {
    const char* what;
    const char* fields;
    Vec3 atFirstFrame, afterOneSecond, atTheEnd;
    float yawAfterOneSecond, yawAtTheEnd;
  };
  // Halfway through two seconds, position and turn are both half done: 5 of 10 m and 45 of 90
  // degrees. Without a marker nothing moves, and a duration of 0 must arrive in the first frame.
  const Case cases[] = {
      {"two seconds to the marker",
       R"("position": "Marker", "moveDuration": 2)",
       {0, 0, 0},
       {5, 0, 0},
       {10, 0, 0},
       45,
       90},
      {"no marker", R"("moveDuration": 2)", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
      {"no time at all",
       R"("position": "Marker", "moveDuration": 0)",
       {10, 0, 0},
       {10, 0, 0},
       {10, 0, 0},
       90,
       90},
  };
  for (const Case& c : cases) {
    WorldScene s(R"({"objects": [
      {"name": "Marker", "position": [10, 0, 0], "rotation": [0, 90, 0]},
      {"name": "Diver", "components": [{"type": "positiongetman", )" +
                 std::string(c.fields) + "}]}]}");
    ASSERT_TRUE(s.loaded) << c.what << s.errors();
    Transform& diver = s.object("Diver").transform();
    s.frames(1);
    EXPECT_LT(Vec3::distance(diver.position(), c.atFirstFrame), 1e-4f) << c.what;
    s.frames(60);
    // The tolerance covers one frame of the walk, 10 m / 120 = 0.083 m.
    EXPECT_LT(Vec3::distance(diver.position(), c.afterOneSecond), 0.1f) << c.what;
    EXPECT_NEAR(diver.eulerAngles().y, c.yawAfterOneSecond, 1.5f) << c.what;
    // In all 2.2 s have passed, beyond the duration of two, so the end is compared almost exactly.
    s.seconds(1.2f);
    EXPECT_LT(Vec3::distance(diver.position(), c.atTheEnd), 1e-4f) << c.what;
    EXPECT_NEAR(diver.eulerAngles().y, c.yawAtTheEnd, 1e-3f) << c.what;
  }
}

TEST(PedestrianBehaviour, AWalkerFarFromTheVehicleHasNoVolumeInThePhysicsWorldUntilItComesNear) {
  WorldScene s(street(pedestrian()));
  ASSERT_TRUE(s.loaded) << s.errors();
  s.frames(3);
  // The baseline is taken with the vehicle 60 m away; the later counts are relative to it,
  // whatever else the scene holds.
  const size_t far = s.host->physics.world().bodyCount();
  // The order matters: -20 brings the volume in, and -34 keeps it only because it is already
  // there. The limit for keeping it is 30 + 7.5 = 37.5 m, so the 40 m used below drops it.
  for (const float z : {-20.0f, -34.0f}) {  // within 30 m; then within the quarter more it keeps it for
    s.place("Player", {0, 0, z});
    s.frames(3);
    EXPECT_EQ(s.host->physics.world().bodyCount(), far + 1) << "the vehicle at " << -z << " m";
  }
  s.place("Player", {0, 0, -40});
  s.frames(3);
  EXPECT_EQ(s.host->physics.world().bodyCount(), far);
  EXPECT_TRUE(s.component<Walker>("Man").isMoving()) << "it walks on all the while";
}
