// The game's sounds, synthesized at start-up so the game ships no audio files.
#pragma once

#include <vector>

#include "engine/audio/Clip.h"

namespace rm::audio::synth {

AudioClip siren(int rate = 48000);  // two-tone, loops seamlessly
AudioClip horn(int rate = 48000);
AudioClip engineHum(int rate = 48000);  // loops seamlessly; pitch it with the revs
AudioClip tick(int rate = 48000);
AudioClip ting(int rate = 48000);  // the prize wheel's pins
AudioClip click(int rate = 48000);
AudioClip alarm(int rate = 48000);  // loops seamlessly
AudioClip crash(int rate = 48000);
AudioClip scream(int rate = 48000);
AudioClip coin(int rate = 48000);
AudioClip honk(int rate = 48000);          // a small car's double toot: the traffic's horn
AudioClip thud(int rate = 48000);          // a soft body struck
AudioClip menuMusic(int rate = 48000);     // loops seamlessly
AudioClip missionMusic(int rate = 48000);  // loops seamlessly
AudioClip gunshot(int rate = 48000);
AudioClip missileLaunch(int rate = 48000);  // "missile"
AudioClip explosion(int rate = 48000);
AudioClip pickup(int rate = 48000);
AudioClip rain(int rate = 48000);  // loops seamlessly
AudioClip thunder(int rate = 48000);

// Every sound the game plays by name, in a fixed order: the name each one's clip carries and the
// function that makes it, so a clip can be made on its own when it is first wanted.
struct Builtin {
  const char* name;
  AudioClip (*make)(int rate);
};
const std::vector<Builtin>& builtins();

std::vector<AudioClip> all(int rate = 48000);

}  // namespace rm::audio::synth
