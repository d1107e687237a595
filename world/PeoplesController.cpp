#include "world/PeoplesController.h"

using namespace rm;

RM_COMPONENT(PeoplesController) { t.field("IsTalkingPpls", &PeoplesController::IsTalkingPpls); }

void PeoplesController::onStart() {
  audioSource = getComponent<AudioSource>();
  animator = getComponent<Animator>();
  passersby = getComponent<Walker>();
  movePath = getComponent<PathFollower>();
  const std::string& who = name();
  if (!audioSource) log().error("AudioSource component missing on " + who);
  if (!animator) log().error("Animator component missing on " + who);
  if (!passersby) log().warning("Walker component missing on " + who + ": check the pedestrian's set-up");
  if (!movePath)
    log().warning("PathFollower component missing on " + who + ": check the pedestrian's set-up");
}

void PeoplesController::onTriggerEnter(Collider& other) {
  if (!other.compareTag("Player")) return;
  // A person already knocked down is not knocked down again: the vehicle's second touch before
  // they are gone (rolling on, or backing up) is the same accident.
  if (struck_) return;
  struck_ = true;
  if (AudioSource* a = audioSource.get()) a->play();
  // The prefab's knock-down clip waits switched off, off the animators' pass, until it is wanted.
  if (Animator* a = animator.get()) {
    a->setEnabled(true);
    a->setBool("hit", true);
  }
  if (WalkAnimation* pose = other.gameObject().getComponent<WalkAnimation>()) {
    pose->setEnabled(false);
  } else {
    if (Walker* w = passersby.get()) w->setEnabled(false);
    if (PathFollower* p = movePath.get()) p->setEnabled(false);
  }
  startSequence(DisableAfterSeconds(1.0f));
}

Sequence PeoplesController::DisableAfterSeconds(float) {
  co_await waitSeconds(1.0f);
  gameObject().setActive(false);
}
