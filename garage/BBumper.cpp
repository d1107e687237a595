/*
 * SetBumper saves the index, hides every variant and then shows the chosen one; onStart passes the
 * saved index through the same steps.
 */
#include "garage/BBumper.h"

using namespace rm;

RM_COMPONENT(BBumper) {
  t.field("bumbers", &BBumper::bumbers);
  t.op("SetBumper", &BBumper::SetBumper);
}

void BBumper::onStart() { SetBumper(store().getInt("bump", 0)); }

void BBumper::SetBumper(int index) {
  store().setInt("bump", index);
  for (const Ref<GameObject>& b : bumbers)
    if (b) b->setActive(false);
  if (index >= 0 && index < bumbers.length() && bumbers[index]) bumbers[index]->setActive(true);
}
