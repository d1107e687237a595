// Animators and timelines: keyframed motion of scene objects, switched by behaviours.
//
// An Animator plays one clip of transform keys on its object (a flickering flame, swinging
// chains) and holds named bool parameters that behaviours set. A Timeline is a cutscene: it moves
// and switches objects along tracks and calls operations at event keys (the last one usually hands
// control back to the game). Both advance in scaled time, once per frame after the per-frame pass,
// and only while enabled on an active object; switched off they keep their place. Scene data shapes
// are in docs/animation.md.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

// A 3-vector at a time: a local position, or local Euler angles in degrees.
struct VectorKey {
  float time = 0.0f;
  Vec3 value;
  static void describe(RecordTable<VectorKey>& t) {
    t.field("time", &VectorKey::time).field("value", &VectorKey::value);
  }
};

// Keys in time order; equal times make a jump. Out-of-order keys fail the load.
template <class K>
struct Keys : Array<K> {};

template <class K>
struct FieldCodec<Keys<K>> {
  static void read(FieldReader& r, Keys<K>& v) {
    FieldCodec<Array<K>>::read(r, v);
    for (size_t i = 1; i < v.size(); ++i)
      if (v[i].time < v[i - 1].time)
        r.fail("keys must be in time order: key " + std::to_string(i) + " comes before key " +
               std::to_string(i - 1));
  }
};

// Moves one transform: its local position and/or rotation, linearly between keys. Before the
// first key the first value holds, after the last key the last. Rotation keys blend the Euler
// angles themselves, so 0 -> 720 turns twice. A missing "target" means the component's own object.
struct TransformTrack {
  Ref<Transform> target;
  Keys<VectorKey> position;
  Keys<VectorKey> rotation;
  static void describe(RecordTable<TransformTrack>& t) {
    t.field("target", &TransformTrack::target).field("position", &TransformTrack::position);
    t.field("rotation", &TransformTrack::rotation);
  }
};

// A closed time span [start, end], written [start, end] in scene data.
struct Interval {
  float start = 0.0f;
  float end = 0.0f;
  bool contains(float t) const { return t >= start && t <= end; }
};

template <>
struct FieldCodec<Interval> {
  static void read(FieldReader& r, Interval& v) {
    float pair[2] = {0, 0};
    detail::readFloats(r, pair, 2, 2, "an interval [start, end] in seconds");
    if (pair[1] < pair[0]) r.fail("an interval must not end before it starts");
    v = {pair[0], pair[1]};
  }
};

// Keeps an object active during the intervals and inactive outside them, while the timeline plays.
struct ActivationTrack {
  Ref<GameObject> target;
  Array<Interval> active;
  static void describe(RecordTable<ActivationTrack>& t) {
    t.field("target", &ActivationTrack::target).field("active", &ActivationTrack::active);
  }
};

// An operation called once when playback passes `time`.
struct EventKey {
  float time = 0.0f;
  BoundCall call;
  static void describe(RecordTable<EventKey>& t) {
    t.field("time", &EventKey::time).field("call", &EventKey::call);
  }
};

class Animator final : public Component {
 public:
  // The clip: `length` seconds of `tracks` (none when 0). It wraps round when `loop`, and
  // otherwise stays on its last pose once it reaches the end.
  float speed = 1.0f;
  float length = 0.0f;
  bool loop = true;

 private:
  // What each frame's advance reads comes first, beside `length` and `playWhile`: a crowd's
  // thousands of animators are each read once a frame, mostly from memory not in the cache, so the
  // fewer cache lines the better. The tracks and events are read only while the clip plays.
  bool finished_ = false;
  bool stale_ = false;  // time_ has moved on since the last pose
  bool fresh_ = true;   // playback starts at time_: the events right there are still to come
  bool gateOpen_ = false;
  float time_ = 0.0f;
  int poseEvery_ = 1;
  int poseWait_ = 0;    // advances left until the next pose
  unsigned moves_ = 0;  // bumped by setTime, so an event that moves the clip ends that frame's events
  // Bumped by every parameter that takes a new value: one that tells the clip the same each frame (a
  // walker's "Walk" and "Run") can tell whether anything changed since, without reading the list.
  unsigned boolChanges_ = 0;

 public:
  // When set, the clip advances only while this bool parameter is true ("Walk", "pic").
  std::string playWhile;

 private:
  // The parameter `playWhile` named when last looked at (its value is gateOpen_): the animators ask
  // for it every frame, and it is set far less often than it is read.
  std::string gate_;

 public:
  Array<TransformTrack> tracks;
  Keys<EventKey> events;

  // Parameters read as false until set.
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  // The same as operations for scene data: {"op": "SetTrue", "arg": "pic"}.
  void setTrue(const std::string& name) { setBool(name, true); }
  void setFalse(const std::string& name) { setBool(name, false); }
  float time() const { return time_; }
  // Moves the clip to `t` (clamped to the clip) and poses the tracks there at once; the events
  // exactly at `t` fire when it goes on from there.
  void setTime(float t);
  // From the start again (also after a one-shot clip ended).
  void rewind() { setTime(0.0f); }
  bool finished() const { return finished_; }

 private:
  friend class engine::Access;
  void advance(float dt);
  // Posing once every `frames` advances (a far figure's walk cycle); the clip's time, end and
  // events go on every frame, and it poses where it is when it stops or moves on to an event.
  void setPoseEvery(int frames);
  bool gateOpen();
  std::vector<std::pair<std::string, bool>> bools_;  // a handful per animator: a flat list
};

enum class PlayState { Stopped, Playing, Paused };

class Timeline final : public Component {
 public:
  float duration = 0.0f;
  bool playOnEnable = true;  // starts when it becomes active while stopped
  bool loop = false;
  float speed = 1.0f;
  Array<TransformTrack> transformTracks;
  Array<ActivationTrack> activationTracks;
  Keys<EventKey> events;

  // Stopped: from time() (from 0 once it has reached the end). Paused: resumes. Playing: nothing.
  void play();
  void pause();
  // Back to 0 and stopped; the objects keep their poses.
  void stop();
  PlayState state() const { return state_; }
  bool isPlaying() const { return state_ == PlayState::Playing; }
  float time() const { return time_; }
  // Jumps to `t` (clamped to [0, duration]) and poses the tracks there at once; the events on the
  // way are skipped, those exactly at `t` fire when playback goes on from there.
  void setTime(float t);

 private:
  friend class engine::Access;
  void advance(float dt);
  void activated();
  void pose();
  PlayState state_ = PlayState::Stopped;
  float time_ = 0.0f;
  bool fresh_ = true;   // playback starts at time_: the events right there are still to come
  unsigned moves_ = 0;  // bumped by play/pause/stop/setTime, so an event doing so ends that frame's events
};

}  // namespace rm
