/*
 * Sorts contacts by tag and passes those that count to counted(), which hides the next life and
 * shows the red panel. Solid collisions count for "Obstacle", triggers for "Car" and "People";
 * others are only logged.
 */
#include "world/CollionCOunt.h"

#include "mission/GameManger.h"

using namespace rm;

RM_COMPONENT(CollionCOunt) {
  t.field("maxCollisions", &CollionCOunt::maxCollisions);
  t.field("Life", &CollionCOunt::Life);
}

void CollionCOunt::onCollisionEnter(const Collision& collision) {
  if (collision.tag() == "Obstacle")
    counted(collision.name());
  else
    log().info("Collision with non-obstacle object: " + collision.name());
}

void CollionCOunt::onTriggerEnter(Collider& other) {
  if (other.compareTag("Car") || other.compareTag("People"))
    counted(other.name());
  else
    log().info("Collision with non-obstacle object: " + other.name());
}

void CollionCOunt::counted(const std::string& otherName) {
  // Once the row is used up, further hits are only logged, so `Life` needs at least maxCollisions
  // entries for GameOver to be reached.
  if (lifeCount < Life.length()) {
    hide(Life[lifeCount]);
    ++collisionCount;
    ++lifeCount;
    show(GameManger::instance->RedPannel);
    if (collisionCount >= maxCollisions) GameOver();
  }
  log().info("Collision with obstacle: " + otherName);
}

void CollionCOunt::GameOver() { GameManger::instance->Fail(); }
