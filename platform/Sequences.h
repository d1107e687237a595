// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Sequence Blink(Ref<GameObject> lamp) {
//     for (;;) { lamp->setActive(!lamp->activeSelf()); co_await waitSeconds(0.5f); }
//   }
//   startSequence(Blink(lamp));   // first step runs here, inside the call; what it throws
//                                 // reaches the caller like any other error of the callback
//
// A sequence ends when its body returns, when stopped, when its owner's object is deactivated
// or destroyed, or when the owner's scene unloads. Scaled waits freeze at time scale 0; real
// waits go on. After every co_await the owner is known to be alive and active; other objects
// must be re-checked (Ref reads as absent when they are gone).
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

namespace rm {

class Behaviour;
class SequenceScheduler;

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frame, PhysicsStep, Sequence };

// Shared between a running sequence and the handles that refer to it.
struct SequenceState {
  bool done = false;
  bool cancelled = false;
};

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double until = 0.0;  // scaled or real time at which the wait ends
  std::shared_ptr<SequenceState> other;
};

class Sequence {
 public:
  struct promise_type {
    WaitRequest wait;
    SequenceScheduler* scheduler = nullptr;
    std::exception_ptr error;
    std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Refers to a started sequence; lets callers stop it or wait for it to end.
class SequenceRef {
 public:
  SequenceRef() = default;
  explicit SequenceRef(std::shared_ptr<SequenceState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && !state_->done; }
  explicit operator bool() const { return running(); }
  const std::shared_ptr<SequenceState>& state() const { return state_; }

 private:
  std::shared_ptr<SequenceState> state_;
};

// The engine side that starts and resumes sequences.
class SequenceScheduler {
 public:
  virtual ~SequenceScheduler() = default;
  virtual SequenceRef start(Behaviour& owner, Sequence sequence) = 0;
  virtual void stop(const SequenceRef& ref) = 0;
  virtual void stopAll(Behaviour& owner) = 0;
  virtual double scaledTime() const = 0;
  virtual double realTime() const = 0;
};

// ---- awaitables ----
namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  std::shared_ptr<SequenceState> other;
  bool await_ready() const noexcept { return kind == WaitKind::Sequence && (!other || other->done); }
  void await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait.kind = kind;
    p.wait.other = other;
    if (kind == WaitKind::ScaledSeconds) p.wait.until = p.scheduler->scaledTime() + seconds;
    if (kind == WaitKind::RealSeconds) p.wait.until = p.scheduler->realTime() + seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits in scaled game time (frozen while the time scale is 0). 0 or less waits one frame.
inline detail::WaitAwaiter waitSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
// Waits in real time, unaffected by the time scale.
inline detail::WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the next frame's sequence pass.
inline detail::WaitAwaiter nextFrame() { return {WaitKind::Frame, 0.0, {}}; }
// Resumes right after the next physics step.
inline detail::WaitAwaiter nextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0, {}}; }
// Resumes when another sequence has ended.
inline detail::WaitAwaiter waitFor(const SequenceRef& other) {
  return {WaitKind::Sequence, 0.0, other.state()};
}

inline detail::WaitAwaiter operator co_await(const SequenceRef& other) { return waitFor(other); }

}  // namespace rm
