// Cutscene timelines through scenes: tracks pose and switch objects, event keys call operations.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Records the operations that timeline events call, with the frame they came in.
class CueLog : public Behaviour {
 public:
  // Each entry is name@frame, so one comparison checks which calls came, their order and their
  // frame. The first frame counts as 1.
  std::vector<std::string> cues;
  Ref<GameObject> hideOnCue;
  void Cue(const std::string& name) { cues.push_back(name + "@" + std::to_string(time().frameCount())); }
  void Hide() {
    cues.push_back("hide@" + std::to_string(time().frameCount()));
    // Runs inside the timeline's own event call, so the timeline is switched off while it is still
    // working through that frame's events.
    hideOnCue->setActive(false);
  }
};

constexpr float kDt = 0.125f;  // exact in binary: times land on the keys

// The time is printed with six decimals, as in 1.000000, which JSON reads as a number. The name is
// pasted in unescaped, so it must not hold quotes or backslashes.
std::string cue(const std::string& name, float at) {
  return R"({"time": )" + std::to_string(at) +
         R"(, "call": {"target": "Director", "component": "CueLog", "op": "Cue", "arg": ")" + name + R"("}})";
}

// The fields follow a comma after the duration, so they must not be empty and must not end with a
// comma. The ambulance starts inactive, which makes its activation track visible in the tests.
std::string scene(const std::string& timelineFields) {
  return R"({"objects": [
    {"name": "Director", "components": [{"type": "CueLog", "hideOnCue": "Cutscene"}]},
    {"name": "Camera"},
    {"name": "Ambulance", "active": false},
    {"name": "Cutscene", "components": [{"type": "Timeline", "duration": 2, )" +
         timelineFields + R"(}]}]})";
}

// The rotation has no key before 1 s, so the yaw holds its first value until then. Both ends of
// the ambulance's span count as active: the checks expect it on at 0.5 s and at 1.5 s and off at
// 1.625 s.
const std::string kTracks = R"(
  "transformTracks": [{"target": "Camera",
    "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 10]}],
    "rotation": [{"time": 1, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}],
  "activationTracks": [{"target": "Ambulance", "active": [[0.5, 1.5]]}],
  "events": [)" + cue("start", 0) +
                            "," + cue("middle", 1) + "," + cue("end", 2) + "]";

}  // namespace

// Scenes refer to these members by the strings given here, so they must match the names used in
// cue() and scene().
RM_COMPONENT(CueLog) {
  t.field("hideOnCue", &CueLog::hideOnCue);
  t.op("Cue", &CueLog::Cue);
  t.op("Hide", &CueLog::Hide);
}

TEST(Timeline, PlaysTracksAndCallsEachEventOnceThenStops) {
  test::TestGame game("S", scene(kTracks));
  ASSERT_TRUE(game.start("S"));
  auto& timeline = game.component<Timeline>("Cutscene");
  auto& camera = game.find("Camera")->transform();
  GameObject* ambulance = game.find("Ambulance");
  EXPECT_TRUE(timeline.isPlaying()) << "plays on enable";

  struct Check {
    int frame;
    float z;
    float yaw;
    bool ambulance;
  };
  // Frame n stands at n/8 s. Frame 13 is 1.625 s: z is 10 * 1.625 / 2 = 8.125, and the yaw is
  // 0.625 of the way from 0 to 90, which is 56.25.
  const Check checks[] = {{1, 0.625f, 0, false}, {4, 2.5f, 0, true},          {8, 5.0f, 0, true},
                          {12, 7.5f, 45, true},  {13, 8.125f, 56.25f, false}, {16, 10.0f, 90, false}};
  int frame = 0;
  for (const Check& c : checks) {
    // Only the frames since the last check are run, so the table must be in rising order.
    game.frames(c.frame - frame, kDt);
    frame = c.frame;
    EXPECT_FLOAT_EQ(camera.localPosition().z, c.z) << "frame " << c.frame;
    EXPECT_NEAR(camera.localEulerAngles().y, c.yaw, 1e-3f) << "frame " << c.frame;
    EXPECT_EQ(ambulance->activeSelf(), c.ambulance) << "frame " << c.frame;
  }
  EXPECT_EQ(timeline.state(), PlayState::Stopped);
  EXPECT_FLOAT_EQ(timeline.time(), 2.0f);
  // These extra frames would show an event that fired again after the end.
  game.frames(10, kDt);
  EXPECT_EQ(game.component<CueLog>("Director").cues,
            (std::vector<std::string>{"start@1", "middle@8", "end@16"}))
      << "an event fires on the frame that reaches it, the one at the end included";
  EXPECT_EQ(game.errorLines(), 0);
}

TEST(Timeline, SwitchedOffItKeepsItsPlaceAndResumes) {
  test::TestGame game("S", scene(kTracks));
  ASSERT_TRUE(game.start("S"));
  auto& timeline = game.component<Timeline>("Cutscene");
  GameObject* cutscene = game.find("Cutscene");
  game.frames(4, kDt);
  timeline.setEnabled(false);
  game.frames(4, kDt);
  EXPECT_FLOAT_EQ(timeline.time(), 0.5f) << "disabled";
  // No frame runs between switching the component on and the object off, so the time cannot move
  // here.
  timeline.setEnabled(true);
  cutscene->setActive(false);
  game.frames(4, kDt);
  EXPECT_FLOAT_EQ(timeline.time(), 0.5f) << "its object inactive";
  cutscene->setActive(true);
  EXPECT_TRUE(timeline.isPlaying()) << "still playing, not restarted";
  game.frames(4, kDt);
  EXPECT_FLOAT_EQ(timeline.time(), 1.0f);
  timeline.pause();
  game.frames(2, kDt);
  EXPECT_FLOAT_EQ(timeline.time(), 1.0f) << "paused";
  timeline.play();
  timeline.speed = 2.0f;
  // At double speed each frame adds 0.25 s, so two frames go from 1.0 to 1.5.
  game.frames(2, kDt);
  EXPECT_FLOAT_EQ(timeline.time(), 1.5f) << "resumed at double speed";
  // Frames 5 to 12 passed while it was switched off, so the 1 s event comes on frame 16 instead of
  // 8, and only once.
  EXPECT_EQ(game.component<CueLog>("Director").cues, (std::vector<std::string>{"start@1", "middle@16"}));
  // Stopped: back to 0; played again it starts from the beginning and calls the start again.
  timeline.stop();
  EXPECT_FLOAT_EQ(timeline.time(), 0.0f);
  timeline.play();
  game.frames(1, kDt);
  // Twenty frames have gone by, so the replay's first frame is 21.
  EXPECT_EQ(game.component<CueLog>("Director").cues.back(), "start@21");
}

TEST(Timeline, SetTimeSkipsEventsOnTheWayAndFiresThoseRightThere) {
  test::TestGame game("S", scene(R"("playOnEnable": false, )" + kTracks));
  ASSERT_TRUE(game.start("S"));
  auto& timeline = game.component<Timeline>("Cutscene");
  // The frame count goes on while the timeline is stopped, which is why the first cue below comes
  // on frame 4.
  game.frames(3, kDt);
  EXPECT_EQ(timeline.state(), PlayState::Stopped) << "waits for Play";
  EXPECT_FLOAT_EQ(timeline.time(), 0.0f);
  timeline.setTime(1.0f);
  EXPECT_FLOAT_EQ(game.find("Camera")->transform().localPosition().z, 5.0f) << "posed at once";
  EXPECT_TRUE(game.find("Ambulance")->activeSelf());
  timeline.play();
  game.frames(1, kDt);
  timeline.setTime(5.0f);  // clamped to the end
  game.frames(1, kDt);
  // "start" is missing because the jump passed it. "middle" lies exactly at the new time and fires
  // on the next frame; so does "end" after the jump is cut to 2 s.
  EXPECT_EQ(game.component<CueLog>("Director").cues, (std::vector<std::string>{"middle@4", "end@5"}));
  EXPECT_EQ(timeline.state(), PlayState::Stopped);
}

TEST(Timeline, LoopingCallsTheEventsEveryRound) {
  test::TestGame game("S", scene(R"("loop": true, )" + kTracks));
  ASSERT_TRUE(game.start("S"));
  game.frames(33, kDt);  // 4.125 s: two rounds and a bit
  // The end fires on frame 16 but the start of the next round on 17, so the two ends of the clip
  // do not share a frame.
  EXPECT_EQ(game.component<CueLog>("Director").cues,
            (std::vector<std::string>{"start@1", "middle@8", "end@16", "start@17", "middle@24", "end@32",
                                      "start@33"}));
  // 4.125 s less two rounds of 2 s.
  EXPECT_FLOAT_EQ(game.component<Timeline>("Cutscene").time(), 0.125f);
  EXPECT_TRUE(game.component<Timeline>("Cutscene").isPlaying());
}

TEST(Timeline, DestroyedItCallsNothingMore) {
  test::TestGame game("S", scene(kTracks));
  ASSERT_TRUE(game.start("S"));
  game.frames(7, kDt);
  // Destroyed before the frame that reaches "middle": it is removed at that frame's end, uncalled.
  game.engine().scenes().destroy(*game.find("Cutscene"));
  game.frames(10, kDt);
  // Seven frames are 0.875 s, and at 5 units a second that gives 4.375; an eighth pose would have
  // made it 5.
  EXPECT_FLOAT_EQ(game.find("Camera")->transform().localPosition().z, 4.375f) << "posed no more";
  EXPECT_EQ(game.component<CueLog>("Director").cues, (std::vector<std::string>{"start@1"}));
  EXPECT_EQ(game.find("Cutscene"), nullptr);
}

TEST(Timeline, ACallSwitchingTheTimelineOffEndsThatFramesCalls) {
  // "Hide" switches the cutscene's own object off; the cue after it at the same time is not called.
  test::TestGame game("S", scene(R"("events": [
    {"time": 2, "call": {"target": "Director", "component": "CueLog", "op": "Hide"}},)" +
                                 cue("after", 2) + R"(,
    {"time": 2, "call": {"target": "Camera", "op": "SetActive", "arg": false}}])"));
  ASSERT_TRUE(game.start("S"));
  // Past the end at frame 16, so a call merely put off to a later frame would show too.
  game.frames(20, kDt);
  EXPECT_EQ(game.component<CueLog>("Director").cues, (std::vector<std::string>{"hide@16"}));
  // The third event, which would have switched the camera off, was dropped as well.
  EXPECT_TRUE(game.find("Camera")->activeSelf());
  EXPECT_FALSE(game.find("Cutscene")->activeSelf());
}
