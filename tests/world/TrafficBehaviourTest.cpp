// Traffic cars of the game's own prefab meeting the player's vehicle: braking while it is in front,
// driving on after, the horn, the crash, and a car run into while it brakes.
#include <gtest/gtest.h>

#include "world/WorldScene.h"

using namespace rm;
using rm::test::WorldScene;

namespace {

// One car driving north up a long straight lane from the origin; the player off to the side.
std::string road(const std::string& playerTag = "Player") {
  // Index 1 is the lane's north end, 600 m away, so the car does not run out of road in these
  // tests. The tag is a parameter so that the same box can also stand for something other than the
  // player.
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
    {"name": "Lane", "components": [{"type": "Waypoints", "points": ["Lane/South", "Lane/North"], "loop": false}],
     "children": [{"name": "South", "position": [0, 0, -10]}, {"name": "North", "position": [0, 0, 600]}]},
    {"name": "Car", "template": "world/TrafficCar", "overrides": [{"type": "TrafficCar", "lane": "Lane", "fields": {"index": 1}}]},
    )" + test::playerBox({40, 0, 0}, playerTag) +
         "]}";
}

// Returns the position at the moment of the call. The car keeps moving, so the tests ask again
// each time they place the player relative to it.
Vec3 at(WorldScene& s) { return s.object("Car").transform().position(); }
// This is the length of the velocity, so it does not tell the direction; the tests check heading
// and position separately.
float speed(WorldScene& s) { return s.component<Rigidbody>("Car").velocity().length(); }

}  // namespace

TEST(TrafficBehaviour, BrakesWhileThePlayerIsInFrontAndDrivesOnThreeSecondsAfterItLeaves) {
  WorldScene s(road());
  ASSERT_TRUE(s.loaded) << s.errors();
  s.seconds(3.0f);
  EXPECT_NEAR(speed(s), 8.0f, 0.5f) << "up to speed";
  // At 7.5 m the player is inside the braking and horn volumes but leaves the car room to stop
  // before its contact volume.
  s.place("Player", at(s) + Vec3{0, 0, 7.5f});
  s.seconds(0.5f);
  // A drag of 100 is how braking shows on the body; it is 0 again once the car drives.
  EXPECT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 100.0f);
  EXPECT_LT(speed(s), 0.3f);
  EXPECT_TRUE(s.component<AudioSource>("Car/HornZone").isPlaying()) << "cut in close: it honks";
  EXPECT_FALSE(s.component<AudioSource>("Car/Contact").isPlaying()) << "no crash: it stopped short";

  s.place("Player", {40, 0, 0});
  // The checks at 2.9 and 3.1 s enclose the three-second wait counted from the player's leaving.
  s.seconds(2.9f);
  EXPECT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 100.0f) << "still waiting";
  s.seconds(0.2f);
  EXPECT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 0.0f);
  s.seconds(3.0f);
  EXPECT_NEAR(speed(s), 8.0f, 0.5f) << "driving on";
}

TEST(TrafficBehaviour, ACarRunIntoWhileBrakingCrashesAndKeepsToItsLaneAfter) {
  WorldScene s(road());
  ASSERT_TRUE(s.loaded) << s.errors();
  s.seconds(2.0f);
  s.place("Player", at(s) + Vec3{0, 0, 7.5f});
  s.seconds(1.0f);
  // The rest only means something if the car is already standing on its brakes, so the test stops
  // here otherwise.
  ASSERT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 100.0f);
  // Into its nose, a little off centre, as a vehicle that could not stop in time.
  s.place("Player", at(s) + Vec3{0.4f, 0, 4.3f});
  s.frames(3);
  EXPECT_TRUE(s.component<AudioSource>("Car/Contact").isPlaying()) << "the crash";
  EXPECT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 100.0f) << "still braking";
  s.seconds(1.0f);
  s.place("Player", {40, 0, 0});
  // Three of these seconds go to the wait, which leaves about five to pull away and steer back to
  // the lane.
  s.seconds(8.0f);
  EXPECT_NEAR(speed(s), 8.0f, 0.5f) << "driving on once the player has gone";
  EXPECT_NEAR(at(s).x, 0.0f, 0.6f) << "back on its lane";
  // 0.99 is the cosine of about 8 degrees, the most the car may still point away from the lane.
  EXPECT_GT(s.object("Car").transform().forward().z, 0.99f) << "facing up the lane";
  EXPECT_GT(s.object("Car").transform().up().y, 0.99f) << "on its wheels";
}

TEST(TrafficBehaviour, OnlyThePlayersVehicleMakesTrafficReact) {
  struct Case {
    const char* tag;
    bool reacts;
  };
  // The lower-case tag shows that the match depends on case.
  const Case cases[] = {{"Player", true}, {"player", false}, {"Untagged", false}};
  for (const Case& c : cases) {
    WorldScene s(road(c.tag));
    ASSERT_TRUE(s.loaded) << c.tag << s.errors();
    s.seconds(2.0f);
    s.place("Player", at(s) + Vec3{0, 0, 3.0f});  // in every volume at once
    s.frames(3);
    // The condition is compared with the expectation, so a reaction to the wrong tag fails just as
    // a missing one does.
    EXPECT_EQ(s.component<Rigidbody>("Car").drag() == 100.0f, c.reacts) << c.tag;
    EXPECT_EQ(s.component<AudioSource>("Car/HornZone").isPlaying(), c.reacts) << c.tag;
    EXPECT_EQ(s.component<AudioSource>("Car/Contact").isPlaying(), c.reacts) << c.tag;
  }
}

TEST(TrafficBehaviour, EachCutInHonksFromTheStart) {
  WorldScene s(road());
  ASSERT_TRUE(s.loaded) << s.errors();
  s.seconds(1.0f);
  const Vec3 nearby{3.5f, 0, 0};  // in the horn's zone beside the car, clear of its nose
  s.place("Player", at(s) + nearby);
  s.seconds(0.3f);
  AudioSource& horn = s.component<AudioSource>("Car/HornZone");
  EXPECT_GT(horn.time(), 0.25);
  s.place("Player", {40, 0, 0});
  // The player has to be out of the zone for a moment, or the return would not count as a new
  // cut-in.
  s.frames(3);
  s.place("Player", at(s) + nearby);
  s.frames(2);
  EXPECT_TRUE(horn.isPlaying());
  // Two frames are about 0.03 s; a horn left running would be well past 0.3 s.
  EXPECT_LT(horn.time(), 0.05);
}

TEST(TrafficBehaviour, ACarThatDroveFarWithoutItsBodyBrakesAndCrashesAsThePlayerComesNear) {
  WorldScene s(road());
  ASSERT_TRUE(s.loaded) << s.errors();
  s.place("Player", {-200, 0, 0});
  s.seconds(3.0f);
  // Everything below depends on the car having given up its body with the player 200 m away.
  ASSERT_TRUE(s.component<TrafficCar>("Car").isBodiless());
  const Vec3 was = at(s);
  s.seconds(1.0f);
  // The pace is taken from the distance covered, 8 m in one second, since the car has no body
  // moving it now.
  EXPECT_NEAR(at(s).z - was.z, 8.0f, 0.5f) << "driving up its lane at its pace all the same";
  EXPECT_NEAR(at(s).x, 0.0f, 0.1f);

  // Sixty metres ahead is near enough to bring the body back but too far to brake for, so the
  // handover can be checked by itself before the cut-in.
  s.place("Player", at(s) + Vec3{0, 0, 60});
  s.frames(2);
  ASSERT_FALSE(s.component<TrafficCar>("Car").isBodiless());
  // The body must take over the car's pace; starting from rest it could not reach 8 m/s in two
  // frames.
  EXPECT_NEAR(speed(s), 8.0f, 0.5f) << "its body moving as it was";
  s.place("Player", at(s) + Vec3{0, 0, 7.5f});
  s.seconds(0.5f);
  EXPECT_FLOAT_EQ(s.component<Rigidbody>("Car").drag(), 100.0f);
  EXPECT_LT(speed(s), 0.3f) << "it stands on its brakes";
  s.place("Player", at(s) + Vec3{0.4f, 0, 4.3f});
  s.frames(3);
  EXPECT_TRUE(s.component<AudioSource>("Car/Contact").isPlaying()) << "the crash";
}
