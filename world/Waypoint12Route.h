// The way through a level: a list of waypoint markers that the player drives past in order. Only
// the next marker (and the one after it) is shown; the direction arrow hovers over the vehicle
// and points at the next marker. A marker counts as passed once the vehicle is within
// `reachRadius` of it on the ground plane. When the last one is passed, every marker is hidden.
#pragma once

#include "platform/Game.h"
#include "world/Waypoint12.h"

class Waypoint12Route : public rm::Behaviour {
 public:
  rm::Array<rm::Ref<Waypoint12>> waypoints;
  // The vehicle that follows the route; when not set, the active object tagged "Player".
  rm::Ref<rm::Transform> player;
  // The direction arrow (a model pointing along +Z); it is moved only while it is active.
  rm::Ref<rm::Transform> arrow;
  float reachRadius = 9.0f;
  float arrowHeight = 2.0f;
  float arrowAhead = 6.0f;  // metres in front of the vehicle, below the chase camera's eye
  int current = 0;          // the next waypoint to reach

  void onStart() override;
  void onFrame() override;
  // Back to the first waypoint (the level starts again).
  void Restart();

 private:
  rm::Transform* follower();
  void showMarkers();
};
