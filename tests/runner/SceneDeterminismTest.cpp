// Two runs of one busy scene in two hosts, stepped side by side, must agree frame for frame: every
// pose, every particle and every callback. Physics, crowds, timelines and particles all take part.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/SceneManager.h"
#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Writes what happens to the host's own log, one line per callback, with the frame number.
class DeterminismJournal : public Behaviour {
 public:
  void onTriggerEnter(Collider& c) override { note("enter " + c.name()); }
  void onTriggerExit(Collider& c) override { note("exit " + c.name()); }
  void onCollisionEnter(const Collision& c) override { note("hit " + c.name()); }
  void Cue(const std::string& what) { note("cue " + what); }
  void note(const std::string& what) {
    // The frame number is part of the text, so a callback that comes one frame late in one host
    // shows up as a different line even if the order is the same.
    log().info(std::to_string(time().frameCount()) + " " + gameObject().name() + ": " + what);
  }
};

// Rides on the newest particle of a jet, as the fire hose's head does.
class DeterminismJetHead : public Behaviour {
 public:
  // Filled from the scene text by object name, through the field registered near the end of the
  // file.
  Ref<ParticleSystem> jet;
  // Kept between frames so that its storage can be reused.
  std::vector<Particle> buffer;
  void onFrame() override {
    jet->getParticles(buffer);
    // Without particles the head stays where it was. Taking the last particle makes the order in
    // the particle list show up in a transform, and so in the hash.
    if (!buffer.empty()) transform().setPosition(buffer.back().position);
  }
};

// Twelve boxes in three rows of four, each higher than the one before, so that they land at
// different times and tumble over each other. Box 5 has column 1 and row 1: x = 1.3 - 2 = -0.7, y
// = 4 + 4.5 = 8.5, z = 1.2 - 1 = 0.2, turned by 85 degrees. Each entry ends with a comma, so
// another object has to follow the result.
std::string boxes() {
  std::string s;
  for (int i = 0; i < 12; ++i)
    s += R"({"name": "Box)" + std::to_string(i) + R"(", "position": [)" +
         std::to_string((i % 4) * 1.3f - 2.0f) + ", " + std::to_string(4.0f + i * 0.9f) + ", " +
         std::to_string((i / 4) * 1.2f - 1.0f) + R"(], "rotation": [0, )" + std::to_string(i * 17) + R"(, 0],
      "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}, {"type": "DeterminismJournal"}]},)";
  return s;
}

// Three walkers on one route, each starting at its own waypoint index and with its own speed (1.0,
// 1.4 and 1.8), so they do not move in step. Their trigger spheres give the journals something to
// report. As with boxes(), the text ends with a comma.
std::string walkers() {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += R"({"name": "Walker)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-5 + i) +
         R"(, 0, -5],
      "components": [{"type": "Walker", "speed": )" +
         std::to_string(1.0f + i * 0.4f) + R"(},
        {"type": "PathFollower", "path": "Route", "index": )" +
         std::to_string(i) + R"(},
        {"type": "WalkAnimation"}, {"type": "Animator"},
        {"type": "SphereCollider", "isTrigger": true, "center": [0, 1, 0]}, {"type": "DeterminismJournal"}]},)";
  return s;
}

// One timeline event that calls Cue on Ground's journal. It has no comma of its own; scene() puts
// the separators in. The time is written with six decimals, as 1.000000, which is still a valid
// JSON number.
std::string cue(const char* what, float at) {
  return R"({"time": )" + std::to_string(at) +
         R"(, "call": {"target": "Ground", "component": "DeterminismJournal", "op": "Cue", "arg": ")" + what +
         R"("}})";
}

std::string scene() {
  // The generated objects come first because their text ends in commas. Zone spans heights 1.5 to
  // 2.5, so the falling boxes cross it before they reach Ground. The timeline drags Nozzle
  // sideways while its particles stay in world space, switches Sign on and off, and starts and
  // stops Burst, which is silent until then.
  return R"({"objects": [)" + boxes() + walkers() + R"(
    {"name": "Ground", "components": [{"type": "PlaneCollider"}, {"type": "DeterminismJournal"}]},
    {"name": "Zone", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 1, 6]},
                                                         {"type": "DeterminismJournal"}]},
    {"name": "Route", "components": [{"type": "Waypoints", "points": ["Route/A", "Route/B", "Route/C", "Route/D"]}],
     "children": [{"name": "A", "position": [-5, 0, -5]}, {"name": "B", "position": [5, 0, -5]},
                  {"name": "C", "position": [5, 0, 5]}, {"name": "D", "position": [-5, 0, 5]}]},
    {"name": "Lane", "components": [{"type": "Waypoints", "points": ["Lane/A", "Lane/B", "Lane/C"]}],
     "children": [{"name": "A", "position": [20, 0, 0]}, {"name": "B", "position": [40, 0, 10]}, {"name": "C", "position": [30, 0, 30]}]},
    {"name": "Car", "position": [25, 0.5, 5], "components": [{"type": "Rigidbody", "mass": 800}, {"type": "BoxCollider", "size": [2, 1, 4]},
      {"type": "TrafficCar", "lane": "Lane", "speed": 6}, {"type": "DeterminismJournal"}]},
    {"name": "Nozzle", "position": [-6, 1, -3], "components": [
      {"type": "ParticleSystem", "emissionRate": 30, "startSpeed": 8, "gravityModifier": 1, "startLifetime": 1.5,
       "simulationSpace": "World"}]},
    {"name": "Head", "components": [{"type": "DeterminismJetHead", "jet": "Nozzle"}]},
    {"name": "Burst", "position": [0, 3, 0], "components": [{"type": "ParticleSystem", "playOnEnable": false, "emissionRate": 0,
      "burst": 25, "shape": "Sphere", "startSpeed": 3, "gravityModifier": 1, "startLifetime": 1}]},
    {"name": "Sign", "active": false},
    {"name": "Cutscene", "components": [{"type": "Timeline", "duration": 4, "loop": true,
      "transformTracks": [{"target": "Nozzle", "position": [{"time": 0, "value": [-6, 1, -3]}, {"time": 4, "value": [6, 1, -3]}],
                                               "rotation": [{"time": 0, "value": [-20, 30, 0]}, {"time": 4, "value": [-20, 330, 0]}]}],
      "activationTracks": [{"target": "Sign", "active": [[1, 2.5]]}],
      "events": [)" +
         cue("one", 1) + R"(,
        {"time": 2, "call": {"target": "Burst", "component": "ParticleSystem", "op": "Play"}},)" +
         cue("three", 3) + R"(,
        {"time": 3.5, "call": {"target": "Burst", "component": "ParticleSystem", "op": "Stop"}}]}]}]})";
}

// Takes the bits and not the value, so there is no tolerance: a difference in the last bit, or
// between 0.0 and -0.0, changes the hash.
uint64_t mix(uint64_t h, float f) {
  uint32_t bits;
  // Copying is the well-defined way to read a float's bits; a pointer cast would break the
  // aliasing rules.
  std::memcpy(&bits, &f, sizeof bits);
  return (h ^ bits) * 1099511628211ull;  // FNV-1a over the raw bits
}

// The result depends on the order of objects and of particles as well as on their values. Two
// hosts that hold the same things in another order therefore count as different.
uint64_t stateHash(test::TestGame& game) {
  uint64_t h = 1469598103934665603ull;
  for (GameObject* go : game.engine().sceneManager().allObjects()) {
    const Vec3 p = go->transform().position();
    const Quat q = go->transform().rotation();
    // The active flag goes in as 1 or 0, because switching Sign on or off moves nothing.
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, go->activeSelf() ? 1.0f : 0.0f}) h = mix(h, f);
    // Particles are no game objects, so the loop above does not reach them; position and age are
    // mixed in for each one.
    if (auto* ps = go->getComponent<ParticleSystem>())
      for (const Particle& particle : ps->particles())
        for (float f : {particle.position.x, particle.position.y, particle.position.z, particle.age})
          h = mix(h, f);
  }
  return h;
}

// Keeps only the text of each log line, in order, for comparing the two hosts.
std::vector<std::string> lines(test::TestGame& game) {
  std::vector<std::string> out;
  for (const LogLine& l : game.log().history()) out.push_back(l.text);
  return out;
}

}  // namespace

// Registration lets the scene text name the component by type, and the timeline call Cue by the
// same string that cue() writes.
RM_COMPONENT(DeterminismJournal) { t.op("Cue", &DeterminismJournal::Cue); }
RM_COMPONENT(DeterminismJetHead) { t.field("jet", &DeterminismJetHead::jet); }

TEST(SceneDeterminism, TwoHostsAgreeFrameForFrame) {
  // Both games live in this one process and load equal text, so a difference can only come from
  // how they run.
  test::TestGame a("S", scene());
  test::TestGame b("S", scene());
  ASSERT_TRUE(a.start("S")) << a.log().history().back().text;
  ASSERT_TRUE(b.start("S"));
  const uint64_t first = stateHash(a);
  for (int frame = 1; frame <= 600; ++frame) {
    // Side by side: anything the two hosts shared by mistake would make them drift apart.
    a.frames(1);
    b.frames(1);
    // Stops at the first frame that differs. Later frames build on it and would only repeat the
    // failure.
    ASSERT_EQ(stateHash(a), stateHash(b)) << "frame " << frame;
    // Comparing the number of lines is cheap enough for each frame and still tells when a callback
    // went missing; the texts are compared once, after the loop.
    ASSERT_EQ(lines(a).size(), lines(b).size()) << "frame " << frame;
  }
  EXPECT_EQ(lines(a), lines(b));
  // A hash that missed the movement would be equal in both hosts on each frame, and the loop would
  // prove nothing.
  EXPECT_NE(stateHash(a), first) << "the hash sees the scene move";
  // Every kind of callback took part.
  for (const char* what :
       {"Zone: enter Box", "Ground: hit Box", ": enter Walker", "Ground: cue one", "Ground: cue three"})
    EXPECT_TRUE(a.log().contains(what)) << what;
  EXPECT_EQ(a.errorLines(), 0);
}
