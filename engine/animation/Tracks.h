// What animators and timelines share: moving playback along a clip, posing tracks at a time and
// calling the events passed on the way.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Animation.h"

namespace rm::engine::anim {

struct Advance {
  float time = 0.0f;           // where playback is now
  bool ended = false;          // a clip that does not loop reached its end
  bool fresh = false;          // wrapped round exactly to 0: the events at 0 are still to come
  std::vector<size_t> events;  // the events passed, in playback order
};

// Playback from `time` over `delta` seconds of a clip `length` long, passing the events in
// (time, time + delta], or [time, ...] when `fresh` (playback starting there). A looping clip wraps
// round as often as `delta` asks, each round from 0 inclusive. A clip of length 0 is only its end.
Advance advance(float time, float delta, float length, bool loop, bool fresh, const Keys<EventKey>& events);

// The value of keys at `t` (keys must not be empty).
Vec3 sample(const Keys<VectorKey>& keys, float t);

// Poses every track at `t`; a track without a target moves `self`, one whose target is gone nothing.
void pose(const Array<TransformTrack>& tracks, float t, Transform& self);
void pose(const Array<ActivationTrack>& tracks, float t, GameObject& self);

// Calls the passed events in order while `goOn()` holds: a call that switches the owner off,
// stops it or moves it ends the rest.
void fire(const Keys<EventKey>& events, const std::vector<size_t>& passed, const std::function<bool()>& goOn);

}  // namespace rm::engine::anim
