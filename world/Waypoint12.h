// A waypoint marker: data for the scene's author (colour, size, an icon name, timings and the
// names of calls for movers that use it). The level's route (Waypoint12Route) walks a list of
// them; what the player sees is the marker prefab's own renderers.
#pragma once

#include <string>

#include "platform/Game.h"

class Waypoint12 : public rm::Behaviour {
 public:
  rm::Color color = rm::Color::white();
  float radius = 0.25f;
  std::string iconName;
  float delay = 0.0f;
  float angle = 0.0f;
  std::string callFunction;
  std::string callExitFunction;
  float newMoverSpeed = 0.0f;
};
