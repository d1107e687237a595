// The game's software mixer: clips, sources and a mix() that renders float32 stereo frames.
// Not thread-safe by itself; Audio wraps every call in the device lock.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/audio/Clip.h"

namespace rm::audio {

class Mixer {
 public:
  explicit Mixer(int sampleRate = 48000) : rate_(sampleRate) {}

  int sampleRate() const { return rate_; }

  ClipId addClip(AudioClip clip);
  const AudioClip* clip(ClipId id) const;
  AudioClip* clip(ClipId id);
  ClipId findClip(const std::string& name) const;

  SourceId createSource();
  void destroySource(SourceId id);

  void setClip(SourceId s, ClipId clip);
  ClipId clipOf(SourceId s) const;
  void play(SourceId s);  // restarts the source's clip from the beginning
  void pause(SourceId s);
  void unpause(SourceId s);
  void stop(SourceId s);  // also ends one-shots
  // Plays a clip over whatever the source is doing; volumeScale multiplies the source volume.
  void playOneShot(SourceId s, ClipId clip, float volumeScale = 1.0f);
  void setLoop(SourceId s, bool loop);
  void setVolume(SourceId s, float volume);  // 0..1
  void setPitch(SourceId s, float pitch);    // playback-rate factor, resampled
  void setPan(SourceId s, float pan);        // -1 left .. +1 right
  // A source that ignores the listener pause keeps playing in pause menus (UI clicks).
  void setIgnoreListenerPause(SourceId s, bool ignore);
  bool loop(SourceId s) const;
  float volume(SourceId s) const;
  float pitch(SourceId s) const;
  bool isPlaying(SourceId s) const;  // false while paused
  bool isPaused(SourceId s) const;
  double time(SourceId s) const;  // seconds into the source's clip
  void setTime(SourceId s, double seconds);

  void setMasterVolume(float v) { master_ = v < 0 ? 0 : v; }
  float masterVolume() const { return master_; }
  void setListenerPaused(bool p) { listenerPaused_ = p; }
  bool listenerPaused() const { return listenerPaused_; }

  // Writes `frames` interleaved stereo frames (2 floats each) to out.
  void mix(float* out, int frames);
  // What mix() does to the voices (play positions, loops, ends) without making a sound: the
  // silent device keeps time with it.
  void advance(int frames);
  int activeVoices() const;
  // The sources playing now (not paused), in the order they started.
  void playing(std::vector<SourceId>& out) const;

 private:
  struct Voice {
    ClipId clip;
    double pos = 0;  // in clip frames
    float volumeScale = 1;
    bool active = false;
  };
  struct Source {
    ClipId clip;
    Voice main;
    std::vector<Voice> oneShots;
    float volume = 1, pitch = 1, pan = 0;
    bool loop = false, paused = false, ignoreListenerPause = false;
    bool listed = false;  // on sounding_
  };
  Source* find(SourceId s);
  const Source* find(SourceId s) const;
  // Adds the voice into out; returns false when it ran off the end of a non-looping clip.
  bool render(Voice& v, const Source& src, bool loop, float* out, int frames);
  bool skip(Voice& v, const Source& src, bool loop, int frames);
  // Puts a source that has just started a voice on the sounding list.
  void listen(uint32_t id, Source& src);
  // The voices of the sounding sources, each through `voices`; those left silent leave the list.
  template <class F>
  void eachSounding(F&& voices);

  int rate_;
  float master_ = 1;
  bool listenerPaused_ = false;
  std::vector<AudioClip> clips_;  // ClipId n lives at n - 1
  std::unordered_map<uint32_t, Source> sources_;
  // The sources that have a voice: a crowd has thousands of sources and a handful of them sound.
  // The map's elements keep their addresses as it grows.
  std::vector<std::pair<uint32_t, Source*>> sounding_;
  uint32_t nextSource_ = 1;
};

}  // namespace rm::audio
