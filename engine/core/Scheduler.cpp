/*
 * Steps coroutines on behalf of behaviours and keeps one entry for each until it ends. start runs
 * the first step at once; later steps come from the physics and frame passes, which resume the
 * entries whose wait is over. A sequence ends by finishing, failing, being stopped, or losing an
 * active owner. Ending marks its shared state done, which releases sequences waiting on it, and
 * removal of entries is left to the end of a pass so that indices hold while steps run.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace rm::engine {

Scheduler::~Scheduler() { clear(); }

double Scheduler::scaledTime() const { return engine_.time().time(); }
double Scheduler::realTime() const { return engine_.time().realtimeSinceStartup(); }

SequenceRef Scheduler::start(Behaviour& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  // An empty sequence gives back an empty reference, which stop accepts and ignores.
  if (!h) return {};
  h.promise().scheduler = this;
  // Taken out of the promise because it is still needed after h.destroy() has freed the coroutine
  // frame.
  auto state = h.promise().state;
  // A behaviour on an inactive object cannot start sequences, as the frame loop would never run them.
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroying()) {
    engine_.log().warning(Engine::describe(&owner) +
                          ": a sequence cannot start while the object is inactive");
    state->done = true;
    h.destroy();
    return SequenceRef(state);
  }
  entries_.push_back(Entry{Ref<Behaviour>(owner), &owner, h, 0, 0, false, false});
  // The first step runs now, inside the start call; what it throws reaches the caller, as if the
  // caller had run that step itself.
  if (std::exception_ptr error = resume(entries_.back(), /*firstStep=*/true)) std::rethrow_exception(error);
  return SequenceRef(state);
}

std::exception_ptr Scheduler::resume(Entry& eRef, bool firstStep) {
  // entries_ may grow while the step runs (it can start more sequences); keep the index.
  size_t index = static_cast<size_t>(&eRef - entries_.data());
  Sequence::Handle h = eRef.handle;
  Behaviour* owner = eRef.owner.get();
  eRef.running = true;
  ++depth_;
  // Clears the wait that has just ended, so the step starts without the old request.
  h.promise().wait = {};
  h.resume();
  --depth_;
  // Looked up again by index, since eRef may dangle if the vector grew during the step.
  Entry& e = entries_[index];
  e.running = false;
  // Stamped after the step, so the pass in progress does not count as the next frame or physics
  // step.
  e.suspendedAtFrame = engine_.time().frameCount();
  e.suspendedAtStep = engine_.physicsStepCount();
  std::exception_ptr err = h.promise().error;
  h.promise().error = nullptr;
  if (e.finished) {  // stopped while its step ran (it deactivated its own object, say)
    h.destroy();
    e.handle = {};
    return firstStep ? err : nullptr;
  }
  if (err) {
    finish(e);
    if (firstStep) return err;
    engine_.guarded(owner, "sequence", [&] { std::rethrow_exception(err); });
    return nullptr;
  }
  if (h.done() || h.promise().state->cancelled) finish(e);
  return nullptr;
}

// Safe to repeat. A coroutine cannot be destroyed while it is executing, so for a running entry
// this only marks the end, and resume destroys the handle once the step returns.
void Scheduler::finish(Entry& e) {
  if (e.finished) return;
  e.finished = true;
  e.handle.promise().state->done = true;
  if (!e.running) {
    e.handle.destroy();
    e.handle = {};
  }
}

void Scheduler::stop(const SequenceRef& ref) {
  if (!ref.state()) return;
  for (auto& e : entries_)
    if (!e.finished && e.handle && e.handle.promise().state == ref.state()) {
      e.handle.promise().state->cancelled = true;
      finish(e);
    }
}

void Scheduler::stopAll(Behaviour& owner) {
  // Compares addresses only and does not dereference ownerRaw.
  for (auto& e : entries_)
    if (!e.finished && e.ownerRaw == &owner) {
      e.handle.promise().state->cancelled = true;
      finish(e);
    }
}

bool Scheduler::ready(const Entry& e, bool physicsPass, int64_t counter) const {
  const WaitRequest& w = e.handle.promise().wait;
  // A sequence suspended at step 7 is ready from step 8 on.
  if (physicsPass) return w.kind == WaitKind::PhysicsStep && counter > e.suspendedAtStep;
  // Holds for every wait in the frame pass, so even a wait whose time is already up lasts until
  // the next frame.
  if (counter <= e.suspendedAtFrame) return false;
  switch (w.kind) {
    case WaitKind::Frame:
    case WaitKind::None:
      return true;
    case WaitKind::ScaledSeconds:
      return engine_.time().time() >= w.until;
    case WaitKind::RealSeconds:
      return engine_.time().realtimeSinceStartup() >= w.until;
    case WaitKind::Sequence:
      return !w.other || w.other->done;
    // Left to the physics pass; the frame pass must not resume it.
    case WaitKind::PhysicsStep:
      return false;
  }
  return false;
}

void Scheduler::resumeAfterPhysicsStep(int64_t step) { resumePass(true, step); }

void Scheduler::resumeFramePass(int64_t frame) { resumePass(false, frame); }

void Scheduler::resumePass(bool physicsPass, int64_t counter) {
  // Sequences started during the pass wait for the next one.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.finished || e.running) continue;
    // Deactivating the object ends its sequences for good instead of pausing them; activating it
    // again does not bring them back.
    if (!e.owner || !e.owner->gameObject().activeInHierarchy() || e.owner->gameObject().destroying()) {
      finish(e);
      continue;
    }
    if (ready(e, physicsPass, counter)) resume(e, false);
  }
  compact();
}

void Scheduler::compact() {
  // Removing entries during a step would shift the index that resume holds.
  if (depth_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.finished && !e.handle; }),
                 entries_.end());
}

void Scheduler::clear() {
  for (auto& e : entries_) {
    if (e.handle) {
      // Marked before the frame goes, as references held elsewhere can outlive it and should read
      // as done.
      e.handle.promise().state->done = true;
      e.handle.destroy();
    }
  }
  entries_.clear();
}

size_t Scheduler::runningCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += e.finished ? 0 : 1;
  return n;
}

}  // namespace rm::engine
