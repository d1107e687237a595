// Gives its object's drawing its own place in the order: a canvas on the object draws at
// `layerID` among the canvases (the wheel's pointer and celebration over the disc and the panel).
#pragma once

#include "platform/Game.h"

class SetSortOrder : public rm::Behaviour {
 public:
  int layerID = 8;

  void onStart() override;
};
