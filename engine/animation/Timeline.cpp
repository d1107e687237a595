/*
 * A playback state machine over transform and activation tracks. While Playing, each advance moves
 * the time, poses both kinds of track and fires the events passed. A change through play, pause,
 * stop or setTime raises moves_, which tells an event batch in progress to end.
 */
#include <algorithm>

#include "engine/animation/Tracks.h"
#include "platform/Animation.h"

namespace rm {

void Timeline::play() {
  if (state_ == PlayState::Playing) return;
  // Only a start from Stopped is fresh: resuming a pause must not repeat events at the time
  // already reached. A timeline that ran to its end stands at duration and restarts from 0.
  if (state_ == PlayState::Stopped) {
    if (time_ >= duration) time_ = 0.0f;
    fresh_ = true;
  }
  state_ = PlayState::Playing;
  ++moves_;
}

void Timeline::pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  ++moves_;
}

void Timeline::stop() {
  state_ = PlayState::Stopped;
  time_ = 0.0f;
  fresh_ = true;
  ++moves_;
}

void Timeline::setTime(float t) {
  time_ = clamp(t, 0.0f, std::max(duration, 0.0f));
  fresh_ = true;
  ++moves_;
  if (isActiveAndEnabled()) pose();
}

void Timeline::activated() {
  // A paused timeline stays paused when it is switched on again.
  if (playOnEnable && state_ == PlayState::Stopped) play();
}

void Timeline::pose() {
  engine::anim::pose(transformTracks, time_, transform());
  engine::anim::pose(activationTracks, time_, gameObject());
}

void Timeline::advance(float dt) {
  if (state_ != PlayState::Playing) return;
  const float delta = dt * std::max(speed, 0.0f);
  if (!(delta > 0.0f)) return;
  engine::anim::Advance a = engine::anim::advance(time_, delta, duration, loop, fresh_, events);
  time_ = a.time;
  fresh_ = a.fresh;
  // Set before the events fire, so an event at the end that calls play() finds Stopped and
  // restarts from 0.
  if (a.ended) state_ = PlayState::Stopped;
  const unsigned moves = moves_;
  // Poses first, so the calls at the end have the last word on what they show and hide.
  pose();
  engine::anim::fire(events, a.events, [&] { return moves_ == moves && isActiveAndEnabled(); });
}

}  // namespace rm

using rm::Timeline;

RM_COMPONENT(Timeline) {
  t.field("duration", &Timeline::duration);
  t.field("playOnEnable", &Timeline::playOnEnable);
  t.field("loop", &Timeline::loop);
  t.field("speed", &Timeline::speed);
  t.field("transformTracks", &Timeline::transformTracks);
  t.field("activationTracks", &Timeline::activationTracks);
  t.field("events", &Timeline::events);
  t.op("Play", &Timeline::play);
  t.op("Pause", &Timeline::pause);
  t.op("Stop", &Timeline::stop);
  t.op("SetTime", &Timeline::setTime);
}
