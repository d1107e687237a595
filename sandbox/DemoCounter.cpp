/*
 * Resumes from the stored count, then a sequence started in onStart adds `step` after each wait of
 * `interval`. Whatever changes `count` calls show() next, so the label keeps up.
 */
#include "sandbox/DemoCounter.h"

using namespace rm;

RM_COMPONENT(DemoCounter) {
  t.field("step", &DemoCounter::step);
  t.field("interval", &DemoCounter::interval);
  t.field("label", &DemoCounter::label);
  t.op("SaveCount", &DemoCounter::SaveCount);
  t.op("Reset", &DemoCounter::Reset);
}

void DemoCounter::onStart() {
  count = store().getInt("demo.count", 0);
  show();
  startSequence(tick());
}

Sequence DemoCounter::tick() {
  for (;;) {
    co_await waitSeconds(interval);
    count += step;
    show();
  }
}

void DemoCounter::show() {
  if (label) label->text = "Count: " + std::to_string(count);
}

void DemoCounter::SaveCount() {
  store().setInt("demo.count", count);
  store().flush();
  log().info("Demo: saved count " + std::to_string(count));
}

// Leaves the stored count alone: without a SaveCount afterwards, the next start resumes from the
// old value.
void DemoCounter::Reset() {
  count = 0;
  show();
}
