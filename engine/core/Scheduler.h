// Runs the timed sequences of behaviours. Sequences are resumed at three points of the frame:
// after each physics step (waits for the next step), and after the per-frame pass (frame,
// scaled-time, real-time and sequence waits). A sequence never resumes in the pass in which it
// suspended, so a zero wait lasts one frame.
#pragma once

#include <vector>

#include "platform/Objects.h"
#include "platform/Sequences.h"

namespace rm::engine {

class Engine;

class Scheduler final : public SequenceScheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler() override;

  SequenceRef start(Behaviour& owner, Sequence sequence) override;
  void stop(const SequenceRef& ref) override;
  void stopAll(Behaviour& owner) override;
  double scaledTime() const override;
  double realTime() const override;

  void resumeAfterPhysicsStep(int64_t step);
  void resumeFramePass(int64_t frame);
  // Ends every sequence (engine shutdown).
  void clear();
  size_t runningCount() const;

 private:
  struct Entry {
    Ref<Behaviour> owner;
    Behaviour* ownerRaw = nullptr;  // for stopAll matching after the owner is gone
    Sequence::Handle handle;
    int64_t suspendedAtFrame = 0;
    int64_t suspendedAtStep = 0;
    bool running = false;
    bool finished = false;
  };
  // The first step's error goes back to the starter; later ones are logged here.
  std::exception_ptr resume(Entry& e, bool firstStep);
  void finish(Entry& e);
  bool ready(const Entry& e, bool physicsPass, int64_t counter) const;
  void resumePass(bool physicsPass, int64_t counter);
  void compact();

  Engine& engine_;
  std::vector<Entry> entries_;
  int depth_ = 0;  // resumes in progress; compaction waits until none are
};

}  // namespace rm::engine
