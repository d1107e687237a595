/*
 * Plays one clip of tracks and events on the animator's own clock. Each advance moves the time,
 * poses the tracks at once or only every few frames, then fires the events passed. The bool named
 * by playWhile can hold playback; its value is cached, so a frame needs no list search.
 */
#include <algorithm>

#include "engine/animation/Tracks.h"
#include "platform/Animation.h"

namespace rm {

void Animator::setBool(const std::string& name, bool value) {
  if (name == gate_) {
    if (value == gateOpen_) return;  // listed already, with this value
    gateOpen_ = value;
  }
  for (auto& [n, v] : bools_)
    if (n == name) {
      if (v != value) ++boolChanges_;
      v = value;
      return;
    }
  bools_.emplace_back(name, value);
  ++boolChanges_;
}

bool Animator::gateOpen() {
  // Refilled only when playWhile names another bool; setBool keeps the cached value current
  // otherwise.
  if (playWhile != gate_) {
    gate_ = playWhile;
    gateOpen_ = getBool(playWhile);
  }
  return gateOpen_;
}

bool Animator::getBool(const std::string& name) const {
  for (const auto& [n, v] : bools_)
    if (n == name) return v;
  // A bool never set reads as false, so an animator gated by it stands still.
  return false;
}

void Animator::setTime(float t) {
  time_ = clamp(t, 0.0f, std::max(length, 0.0f));
  finished_ = false;
  // Makes the next advance include events lying exactly at the new time.
  fresh_ = true;
  ++moves_;
  if (isActiveAndEnabled()) {
    engine::anim::pose(tracks, time_, transform());
    stale_ = false;
  }
}

void Animator::setPoseEvery(int frames) {
  // With frames 4 and instance id 10 the first wait is 1 + 10 % 4 = 3: two advances hold the pose
  // back, the third poses, then every fourth.
  frames = std::max(frames, 1);
  if (frames == poseEvery_) return;
  poseEvery_ = frames;
  // Spread over the frames, so that a crowd's far figures do not all pose on the same one.
  poseWait_ = frames > 1 ? 1 + instanceId() % frames : 0;
}

void Animator::advance(float dt) {
  if (length <= 0.0f || finished_) return;
  const float delta = dt * std::max(speed, 0.0f);
  if ((!playWhile.empty() && !gateOpen()) || !(delta > 0.0f)) {
    if (stale_) engine::anim::pose(tracks, time_, transform());  // it stands as it would have
    stale_ = false;
    return;
  }
  engine::anim::Advance a = engine::anim::advance(time_, delta, length, loop, fresh_, events);
  time_ = a.time;
  fresh_ = a.fresh;
  finished_ = a.ended;
  // The clip's end or a passed event forces a pose, so the last position is shown and event calls
  // see the current one.
  if (--poseWait_ > 0 && !a.ended && a.events.empty()) {
    stale_ = true;
  } else {
    poseWait_ = poseEvery_;
    stale_ = false;
    engine::anim::pose(tracks, time_, transform());
  }
  if (a.events.empty()) return;
  // An event that calls setTime changes moves_, and the rest of this batch is dropped.
  const unsigned moves = moves_;
  engine::anim::fire(events, a.events, [&] { return moves_ == moves && isActiveAndEnabled(); });
}

}  // namespace rm

using rm::Animator;

RM_COMPONENT(Animator) {
  t.field("speed", &Animator::speed);
  t.field("length", &Animator::length);
  t.field("loop", &Animator::loop);
  t.field("tracks", &Animator::tracks);
  t.field("events", &Animator::events);
  t.field("playWhile", &Animator::playWhile);
  t.op("SetTrue", &Animator::setTrue);
  t.op("SetFalse", &Animator::setFalse);
  t.op("Rewind", &Animator::rewind);
}
