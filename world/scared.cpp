#include "world/scared.h"

#include "world/PeoplesController.h"

using namespace rm;

RM_COMPONENT(scared) { t.field("scaresound", &scared::scaresound); }

void scared::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  // A walker who was run over is one accident, however often the vehicle touches them before they
  // are gone: the fine is taken once. A bystander who is only frightened pays out every time.
  const bool walker = getComponent<PeoplesController>() != nullptr;
  if (walker && charged_) return;
  charged_ = true;
  if (AudioSource* s = scaresound.get()) s->play();
  startSequence(dly());
  store().setInt("TotalCash", store().getInt("TotalCash", 0) - 5);
}

Sequence scared::dly() {
  co_await waitSeconds(2.0f);
  if (AudioSource* s = scaresound.get()) s->pause();
}
