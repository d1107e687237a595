// The game's audio: the mixer on an output device. Either the SDL sound card (its callback pulls
// mixed frames) or a silent device that only mixes when the engine calls advance(), so playback
// time, one-shot ends and loops behave the same headless. No SDL in this header.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Clip.h"

namespace rm::audio {

class Mixer;
class OutputDevice;

enum class Backend { Auto, Sdl, Silent };

class Audio {
 public:
  static constexpr int kSampleRate = 48000;

  // Auto opens the sound card and falls back to the silent device; lastError() tells why.
  static std::unique_ptr<Audio> create(Backend backend = Backend::Auto);
  static const std::string& lastError();

  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool silent() const;
  // Registers the synthesized game sounds ("siren", "horn", "engine", "tick", "click", "alarm",
  // "crash", "scream", "coin", "music_menu", "music_mission"); safe to call once at start. They are
  // synthesized on a thread of their own while the game starts; the first clip call waits for them.
  void loadBuiltinClips();
  // Starts that synthesis before any Audio exists (the window runner does, before opening the
  // window); the next loadBuiltinClips takes it over.
  static void prepareBuiltinClips();

  ClipId addClip(AudioClip clip);
  ClipId findClip(const std::string& name) const;
  double clipLength(ClipId clip) const;

  SourceId createSource();
  void destroySource(SourceId s);
  void setClip(SourceId s, ClipId clip);
  void play(SourceId s);
  void pause(SourceId s);
  void unpause(SourceId s);
  void stop(SourceId s);
  void playOneShot(SourceId s, ClipId clip, float volumeScale = 1.0f);
  void setLoop(SourceId s, bool loop);
  void setVolume(SourceId s, float volume);
  void setPitch(SourceId s, float pitch);
  void setPan(SourceId s, float pan);
  void setIgnoreListenerPause(SourceId s, bool ignore);
  bool isPlaying(SourceId s) const;
  double time(SourceId s) const;
  void setTime(SourceId s, double seconds);

  // The listener: master volume and the global pause (pause menu, app in the background).
  void setMasterVolume(float volume);
  float masterVolume() const;
  void setPaused(bool paused);
  bool paused() const;

  // Silent device: mixes and discards this much playback. The sound card ignores it.
  void advance(double seconds);
  // Mixes frames into out (2 floats per frame) as the device would; for the silent device and tests.
  void mix(float* out, int frames);

 private:
  Audio(std::unique_ptr<OutputDevice> device, std::unique_ptr<Mixer> mixer);
  // Adds the built-in clips once their synthesis is done, before any clip is added or looked up,
  // so they keep the first ids whatever the timing.
  void settle() const;
  mutable std::future<std::vector<AudioClip>> builtins_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<OutputDevice> device_;
  double pendingFrames_ = 0;
};

}  // namespace rm::audio
