// Audio sources in a scene on the silent device: enabling plays, playback time runs out, the
// listener's pause holds it, disabling stops it.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

// Three sources cover the ways to begin: playing from the start, switched off in the scene, and
// naming a clip that does not exist.
TEST(AudioSource, PlaysWhileEnabledForTheClipsLength) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Siren", "components": [{"type": "AudioSource", "clip": "horn"}]},
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_mission", "loop": true, "enabled": false}]},
    {"name": "Bad", "components": [{"type": "AudioSource", "clip": "nope"}]}]})");
  ASSERT_TRUE(game.start("S"));
  auto& horn = game.component<AudioSource>("Siren");
  EXPECT_TRUE(horn.isPlaying());
  // A bad clip name in a scene is only logged and the scene still starts, while playOneShot with
  // such a name throws, as the last check shows.
  EXPECT_TRUE(game.log().contains("no sound clip \"nope\""));
  game.engine().audio().setPaused(true);
  game.frames(600);
  EXPECT_TRUE(horn.isPlaying()) << "the listener's pause holds playback";
  game.engine().audio().setPaused(false);
  game.frames(600);
  EXPECT_FALSE(horn.isPlaying()) << "a one-second horn has ended after ten seconds";
  auto& music = game.component<AudioSource>("Music");
  EXPECT_FALSE(music.isPlaying());
  music.setEnabled(true);
  // Twenty seconds of frames, to carry the music past its own end if it did not loop.
  game.frames(1200);
  EXPECT_TRUE(music.isPlaying()) << "loops";
  music.setEnabled(false);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_THROW(horn.playOneShot("nope"), EngineError);
}
