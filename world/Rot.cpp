/*
 * Feeds the joystick's x and y to turn(), one for each joint. An axis at zero returns early, so a
 * resting stick neither turns a joint nor shows the water.
 */
#include "world/Rot.h"

#include "frontend/LevelSelection.h"
#include "mission/GameManger.h"

using namespace rm;

RM_COMPONENT(Rot) {
  t.field("object1", &Rot::object1);
  t.field("object2", &Rot::object2);
  t.field("Keys", &Rot::Keys);
  t.field("rotationSpeed", &Rot::rotationSpeed);
}

void Rot::onFrame() {
  const Vec2 stick = input().stick(Keys);
  turn(*object1, stick.x, {0, 1, 0});
  turn(*object2, stick.y, {1, 0, 0});
}

void Rot::turn(Transform& obj, float in, Vec3 axis) {
  if (in == 0.0f) return;
  // Multiplied on the right, the step turns the joint about its own axis rather than the world's.
  obj.setRotation(obj.rotation() * Quat::euler(-axis * (in * rotationSpeed * time().deltaTime())));
  if (LevelSelection::LevelNo == 2) {
    show(GameManger::instance->WaterLvl3);
    hide(GameManger::instance->AnimationThumb);
  }
}
