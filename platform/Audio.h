// Audio sources and the listener. Clips are the game's own sounds, by name ("siren", "horn",
// "engine", "tick", "click", "alarm", "crash", "scream", "coin", "ting", "honk", "thud", "music_menu",
// "music_mission", "gunshot", "missile", "explosion", "pickup", "rain", "thunder").
// Headless runs use a silent device that still advances playback, so isPlaying() lasts a clip's length.
#pragma once

#include <string>

#include "platform/Objects.h"

namespace rm {

class AudioSource final : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  // Plays the clip each time the source becomes enabled on an active object; stops when disabled.
  bool playOnEnable = true;

  void play();
  void pause();
  void unpause();
  void stop();
  void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
  bool isPlaying() const;
  double time() const;

 private:
  friend class engine::Access;
  void* link_ = nullptr;  // the audio system's voice
};

// The global listener: master volume and pause for every source.
class AudioListener {
 public:
  virtual ~AudioListener() = default;
  virtual void setVolume(float volume) = 0;
  virtual float volume() const = 0;
  virtual void setPaused(bool paused) = 0;
  virtual bool paused() const = 0;
};

}  // namespace rm
