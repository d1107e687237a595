// A picture made of several images (an avatar, a flag) that the menus switch as one: its parts
// show while the root's own Image is enabled.
#pragma once

#include "platform/Game.h"

class ImageGroup : public rm::Behaviour {
 public:
  void onLateFrame() override;
};
