/*
 * The stateless core of clip playback: advance turns a time step into a new time and the indices
 * of the events passed, pose writes the tracks' values into their targets, and fire calls events
 * by index. The caller stores the returned time and fresh flag and hands them to the next advance.
 * Vector keys must ascend in time for the binary search in sample.
 */
#include "engine/animation/Tracks.h"

#include <algorithm>
#include <cmath>

namespace rm::engine::anim {

namespace {
constexpr int kMaxWraps = 16;  // a looping clip far shorter than a frame skips the events of the rest

// An unset reference means the owner itself; a set one whose object is gone gives null, which the
// poses skip.
template <class T>
T* resolve(const Ref<T>& ref, T& self) {
  return ref.handle() == Handle{} ? &self : ref.get();
}
}  // namespace

Advance advance(float time, float delta, float length, bool loop, bool fresh, const Keys<EventKey>& events) {
  Advance out;
  length = std::max(length, 0.0f);
  out.time = clamp(time, 0.0f, length);
  if (!(delta > 0.0f)) return out;
  // A clip of length 0 cannot loop: a round would use up no time, and fmod by 0 gives NaN.
  loop = loop && length > 0.0f;
  float from = out.time;
  float remaining = delta;
  // Length 2, time 1.5, delta 1, looping: the first round passes events in (1.5, 2] and leaves
  // 0.5, the second passes [0, 0.5] and ends at 0.5.
  for (int wraps = 0;; ++wraps) {
    const bool atEnd = from + remaining >= length;
    const float to = atEnd ? length : from + remaining;
    for (size_t i = 0; i < events.size(); ++i) {
      const float t = events[i].time;
      // The start is left out unless fresh, because the step that ended there has already passed
      // it.
      if ((t > from || (fresh && t == from)) && t <= to) out.events.push_back(i);
    }
    if (!atEnd) {
      out.time = to;
      return out;
    }
    if (!loop) {
      out.time = length;
      out.ended = true;
      return out;
    }
    remaining -= length - from;
    from = 0.0f;
    fresh = true;
    // Landing exactly on the end wraps to 0 and stays fresh, so events at 0 fire in the next step.
    // After the seventeenth round the time left is folded into one clip length.
    if (remaining <= 0.0f || wraps == kMaxWraps) {
      out.time = remaining > 0.0f ? std::fmod(remaining, length) : 0.0f;
      out.fresh = remaining <= 0.0f;
      return out;
    }
  }
}

Vec3 sample(const Keys<VectorKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two checks above guarantee a key on either side of t. With keys at 1 and 3, t = 1.5 blends
  // by 0.5 / 2 = 0.25.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const VectorKey& k) { return v < k.time; });
  const VectorKey& b = *next;
  const VectorKey& a = *(next - 1);
  return Vec3::lerpUnclamped(a.value, b.value, (t - a.time) / (b.time - a.time));
}

void pose(const Array<TransformTrack>& tracks, float t, Transform& self) {
  // A figure's limbs, their keys and their handles' slots lie apart in memory: all of them are
  // asked for before the first limb is posed, so that the trips overlap instead of following one
  // another.
  constexpr size_t kAsk = 16;
  Transform* targets[kAsk];
  const TransformTrack* listed = tracks.data();
  const size_t asked = std::min(tracks.size(), kAsk);
  for (size_t i = 0; i < asked; ++i) objects::prefetch(listed[i].target.handle());
  for (size_t i = 0; i < asked; ++i) {
    const TransformTrack& track = listed[i];
    targets[i] = resolve(track.target, self);
    if (targets[i]) {
      __builtin_prefetch(targets[i]);
      __builtin_prefetch(reinterpret_cast<const char*>(targets[i]) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(targets[i]) + 128);
    }
    if (!track.position.empty()) __builtin_prefetch(track.position.data());
    if (!track.rotation.empty()) __builtin_prefetch(track.rotation.data());
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    const TransformTrack& track = listed[i];
    Transform* target = i < asked ? targets[i] : resolve(track.target, self);
    if (!target) continue;
    if (!track.position.empty()) target->setLocalPosition(sample(track.position, t));
    if (!track.rotation.empty()) target->setLocalEulerAngles(sample(track.rotation, t));
  }
}

void pose(const Array<ActivationTrack>& tracks, float t, GameObject& self) {
  for (const ActivationTrack& track : tracks) {
    GameObject* target = resolve(track.target, self);
    if (!target) continue;
    // A track with no intervals switches its target off.
    const bool on = std::any_of(track.active.begin(), track.active.end(),
                                [t](const Interval& i) { return i.contains(t); });
    target->setActive(on);
  }
}

void fire(const Keys<EventKey>& events, const std::vector<size_t>& passed,
          const std::function<bool()>& goOn) {
  for (size_t i : passed) {
    // Asked before each call, since the one before may have stopped the owner or shortened the
    // list.
    if (!goOn() || i >= events.size()) return;
    events[i].call.invoke();
  }
}

}  // namespace rm::engine::anim
