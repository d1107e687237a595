// The game's audio: the mixer on an output device. Either the SDL sound card (its callback pulls
// mixed frames) or a silent device that only mixes when the engine calls advance(), so playback
// time, one-shot ends and loops behave the same headless. No SDL in this header.
#pragma once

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

  // Sdl opens the sound card or fails (lastError() tells why). Auto opens it on a thread of its
  // own and is silent until then, or for good when there is none.
  static std::unique_ptr<Audio> create(Backend backend = Backend::Auto);
  static const std::string& lastError();

  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool silent() const;
  // Registers the synthesized game sounds (synth::builtins(): "siren", "horn", "click", the music,
  // ...); safe to call once at start. They are synthesized on a thread of their own while the game
  // starts; a clip wanted before its turn is made there and then, so a scene waits only for its own.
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
  // The sources playing now, in the order they started (appended to out).
  void playing(std::vector<SourceId>& out) const;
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
  struct Builtins;
  // Hands the built-in clip `index` to the mixer once its samples exist (made here if need be).
  // The built-ins hold the first ids from loadBuiltinClips on, whatever the timing.
  void settle(size_t index) const;
  void settleByName(const std::string& name) const;
  static std::shared_ptr<Builtins>& prepared();
  std::shared_ptr<Builtins> builtins_;
  uint32_t firstBuiltin_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<OutputDevice> device_;
  double pendingFrames_ = 0;
};

}  // namespace rm::audio
