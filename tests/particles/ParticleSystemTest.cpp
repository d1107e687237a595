// Particle systems through scenes: emission, lifetimes, the reporting order, shapes and spaces.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// The tests describe one or two systems in JSON, step them by whole frames and inspect the
// particles that are alive afterwards. A step of 0.125 s divides a second into eight frames, so
// rates and lifetimes come out as whole counts. Particles are read through getParticles(),
// particles() or particleCount() after the frames have run, and the components stay in place when
// their object is hidden.
constexpr float kDt = 0.125f;

// Both arguments are pasted into the JSON as they are: objectFields has to end with a comma
// because "components" follows it, while fields must not.
std::string oneSystem(const std::string& fields, const std::string& objectFields = "") {
  return R"({"objects": [{"name": "Fx", )" + objectFields + R"("components": [{"type": "ParticleSystem", )" +
         fields + "}]}]}";
}

}  // namespace

TEST(Particles, EmitsBurstsAndRateDiesOfAgeAndReportsNewestFirst) {
  test::TestGame game("S",
                      oneSystem(R"("emissionRate": 8, "burst": 3, "startLifetime": 1, "startSpeed": 1)"));
  ASSERT_TRUE(game.start("S"));
  auto& fx = game.component<ParticleSystem>("Fx");
  EXPECT_TRUE(fx.isPlaying());
  // Frame 1 bursts 3 and emits 1; one more each frame; each lives 8 frames.
  const int counts[] = {4, 5, 6, 7, 8, 9, 10, 11, 8, 8, 8};
  std::vector<Particle> buffer;
  // In frame 9 the four particles of frame 1 reach age 1 and go while one is born: 11 - 4 + 1 = 8.
  // From then on one goes and one comes.
  for (int expected : counts) {
    game.frames(1, kDt);
    fx.getParticles(buffer);
    ASSERT_EQ(static_cast<int>(buffer.size()), expected) << "frame " << game.engine().time().frameCount();
    for (size_t i = 1; i < buffer.size(); ++i) EXPECT_LE(buffer[i - 1].age, buffer[i].age) << "newest first";
    // A particle is not aged in the frame that emits it, which is why a lifetime of 1 s covers
    // eight counts.
    EXPECT_FLOAT_EQ(buffer.front().age, 0.0f) << "the first one is the newest";
  }
  fx.stop();
  // The eight left have ages 0 to 0.875 and one expires each frame, so seven frames leave one and
  // the eighth ends it.
  game.frames(7, kDt);
  EXPECT_TRUE(fx.isAlive()) << "stopped, the particles live out their time";
  EXPECT_EQ(fx.particleCount(), 1);
  game.frames(1, kDt);
  EXPECT_FALSE(fx.isAlive());
  // Hidden it is cleared; shown again it bursts again.
  fx.play();
  game.frames(1, kDt);
  game.find("Fx")->setActive(false);
  // Hiding takes effect at once, with no frame in between.
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
  game.find("Fx")->setActive(true);
  game.frames(1, kDt);
  EXPECT_EQ(fx.particleCount(), 4);
}

TEST(Particles, MaxParticlesCapsEmission) {
  test::TestGame game("S", oneSystem(R"("emissionRate": 80, "burst": 50, "maxParticles": 12)"));
  ASSERT_TRUE(game.start("S"));
  // Uncapped, the first frame alone would give 50 + 80 * 0.125 = 60 particles.
  game.frames(5, kDt);
  EXPECT_EQ(game.component<ParticleSystem>("Fx").particleCount(), 12);
}

TEST(Particles, ConeJetFollowsForwardAndFallsUnderGravity) {
  // Pointing along +X; 10 degrees of spread; gravity at full strength.
  test::TestGame game(
      "S", oneSystem(R"("emissionRate": 40, "startSpeed": 10, "coneAngle": 10, "gravityModifier": 1,
                                        "simulationSpace": "World")",
                     R"("position": [0, 2, 0], "rotation": [0, 90, 0], )"));
  ASSERT_TRUE(game.start("S"));
  // 40 a second is 5 a frame, 40 after eight frames, with none expired yet.
  game.frames(8, kDt);
  const std::vector<Particle> jet = game.component<ParticleSystem>("Fx").particles();
  ASSERT_EQ(jet.size(), 40u);
  for (const Particle& p : jet) {
    // Its start velocity is what gravity has not yet taken away.
    const Vec3 start = p.velocity + Vec3{0, 9.81f * p.age, 0};
    EXPECT_NEAR(start.length(), 10.0f, 1e-3f);
    EXPECT_LE(Vec3::angle(start, Vec3::right()), 10.0f + 1e-3f);
    EXPECT_GT(p.position.x, -1e-4f);
  }
  // At age 0.875 gravity has pulled it down about 3.8 m, while the steepest upward start, 10
  // degrees, gains about 1.5 m; the limit of 1 m leaves room for any direction in the cone.
  EXPECT_LT(jet.back().position.y, 2.0f - 1.0f) << "the oldest, reported last, has dropped over a second";
  EXPECT_NEAR(jet.back().position.x, 10.0f * jet.back().age * std::cos(10.0f * kDeg2Rad), 1.5f);
}

TEST(Particles, LocalParticlesRideAlongAndWorldParticlesStay) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Local", "components": [{"type": "ParticleSystem", "emissionRate": 0, "burst": 1, "startSpeed": 0}]},
    {"name": "World", "components": [{"type": "ParticleSystem", "emissionRate": 0, "burst": 1, "startSpeed": 0,
                                      "simulationSpace": "World"}]}]})");
  ASSERT_TRUE(game.start("S"));
  // The burst has to happen at the origin before the move. With no start speed, a later shift can
  // come only from the system's transform.
  game.frames(1, kDt);
  for (const char* name : {"Local", "World"}) {
    game.find(name)->transform().setPosition({5, 0, 0});
    game.find(name)->transform().setEulerAngles({0, 90, 0});
  }
  game.frames(1, kDt);
  EXPECT_EQ(game.component<ParticleSystem>("Local").particles().at(0).position, Vec3(5, 0, 0));
  EXPECT_EQ(game.component<ParticleSystem>("World").particles().at(0).position, Vec3(0, 0, 0));
}

TEST(Particles, SphereSpreadsEveryWayFromInsideItsRadius) {
  test::TestGame game(
      "S", oneSystem(R"("shape": "Sphere", "radius": 0.5, "emissionRate": 0, "burst": 200, "startSpeed": 2)",
                     R"("position": [0, 10, 0], )"));
  ASSERT_TRUE(game.start("S"));
  game.frames(1, kDt);
  int octants[8] = {};
  for (const Particle& p : game.component<ParticleSystem>("Fx").particles()) {
    const Vec3 from = p.position - Vec3{0, 10, 0};
    // Newborn particles have not moved yet; a step at speed 2 would add up to 0.25 m and could
    // carry them out of the radius.
    EXPECT_LE(from.length(), 0.5f + 1e-4f);
    EXPECT_NEAR(p.velocity.length(), 2.0f, 1e-4f);
    // One bit per sign: a velocity of (+, -, +) counts in octant 1 + 0 + 4 = 5.
    ++octants[(p.velocity.x > 0) + 2 * (p.velocity.y > 0) + 4 * (p.velocity.z > 0)];
  }
  // An even spread would put about 25 of the 200 in each octant, so more than 5 is a loose bound
  // for random directions.
  for (int n : octants) EXPECT_GT(n, 5);
}
