/*
 * Remembers the last "Stone" object to enter and ties its rigid body to the claw with a FixedJoint
 * from Grab until Release. The stone must be in the volume before Grab, which otherwise does
 * nothing.
 */
#include "world/GrabTrigger.h"

#include "mission/GameManger.h"

using namespace rm;

RM_COMPONENT(GrabTrigger) {}

void GrabTrigger::onTriggerEnter(Collider& other) {
  if (!other.compareTag("Stone")) return;
  objectToGrab = &other.gameObject();
  GameManger::instance->CranPaw->require<Animator>().setBool("pic", true);
}

void GrabTrigger::onTriggerExit(Collider& other) {
  // The exit of another stone must not clear the one remembered now.
  if (objectToGrab.get() == &other.gameObject()) objectToGrab = nullptr;
}

void GrabTrigger::Grab(Transform& claw) {
  GameObject* stone = objectToGrab.get();
  if (!stone) return;
  Rigidbody* body = stone->getComponent<Rigidbody>();
  if (!body) return;
  FixedJoint& joint = claw.gameObject().addComponent<FixedJoint>();
  joint.connectedBody = body;  // the physics system builds the joint at its next step
  grabJoint = &joint;
}

void GrabTrigger::Release() {
  if (FixedJoint* joint = grabJoint.get()) {
    scenes().destroy(*joint);
    grabJoint = nullptr;
  }
}
