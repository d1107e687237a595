/*
 * SetBumper saves the index and switches every variant in one pass, on only where its position
 * matches; onStart replays the saved index.
 */
#include "garage/FrontBumper.h"

using namespace rm;

RM_COMPONENT(FrontBumper) {
  t.field("bumbers", &FrontBumper::bumbers);
  t.op("SetBumper", &FrontBumper::SetBumper);
}

void FrontBumper::onStart() { SetBumper(store().getInt("frontbumber", 0)); }

void FrontBumper::SetBumper(int index) {
  store().setInt("frontbumber", index);
  for (int i = 0; i < bumbers.length(); ++i)
    if (bumbers[i]) bumbers[i]->setActive(i == index);
}
