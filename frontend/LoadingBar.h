// Fills a loading bar from empty to full over the wait it stands for, from the moment it shows.
#pragma once

#include "platform/Game.h"

class LoadingBar : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> fill;
  float seconds = 4.0f;

  void onEnable() override;
  void onFrame() override;

 private:
  float elapsed_ = 0.0f;
};
