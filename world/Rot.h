// The water cannon's two joints, turned from a named on-screen joystick. Moving the cannon in
// the fire level turns the water jet on and hides the aiming hint.
#pragma once

#include "platform/Game.h"

class Rot : public rm::Behaviour {
 public:
  rm::Ref<rm::Transform> object1;
  rm::Ref<rm::Transform> object2;
  std::string Keys;  // the joystick's name
  float rotationSpeed = 10.0f;

  void onFrame() override;

 private:
  void turn(rm::Transform& obj, float input, rm::Vec3 axis);
};
