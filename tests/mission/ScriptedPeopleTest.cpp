// The missions' scripted people, played in the gameplay scene: each walks (or swims) from where the
// level puts them to their marker once their level has started, and stays there.
#include <gtest/gtest.h>

#include "support/Mission.h"

using namespace rm;

TEST(ScriptedPeople, EachReachesTheirMarkerInTheirLevel) {
  struct Case {
    int level;
    const char* person;
    const char* marker;
    float seconds;  // from the scene's start: the intro, then the walk
  };
  const Case cases[] = {
      {0, "Levels/Level0/People/Injured", "Levels/Level0/People/InjuredMarker", 47},
      {1, "Levels/Level1/Diver", "Levels/Level1/DiverMarker", 25},
      {1, "Levels/Level1/Kid", "Levels/Level1/KidMarker", 37},
  };
  for (const Case& c : cases) {
    test::Mission m(c.level);
    const Transform& person = m.object(c.person).transform();
    const Transform& marker = m.object(c.marker).transform();
    const Vec3 from = person.position();
    EXPECT_GT(Vec3::distance(from, marker.position()), 10.0f) << c.person << " starts away from it";
    m.seconds(c.seconds * 0.5f);
    EXPECT_TRUE(m.active(c.person)) << c.person;
    const float left = Vec3::distance(person.position(), marker.position());
    EXPECT_LT(left, Vec3::distance(from, marker.position()) - 3.0f) << c.person << " is on the way";
    EXPECT_GT(left, 0.5f) << c.person << " is not there yet";
    m.seconds(c.seconds * 0.5f);
    EXPECT_LT(Vec3::distance(person.position(), marker.position()), 1e-3f) << c.person;
    EXPECT_NEAR(Quat::angle(person.rotation(), marker.rotation()), 0.0f, 0.1f) << c.person;
  }
}
