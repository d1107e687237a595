// A loading panel: shows its bar's fill as a percentage and, for scene changes, opens the
// free-roam town 10 s after it first appears.
#pragma once

#include "platform/Game.h"

class Loading : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> FillImage;  // animated by the scene
  rm::Ref<rm::Text> LoadingText;
  bool CanChangeScenes = false;

  void onStart() override;
  void onFixedStep() override;
  // "62.5" -> 62, "37.5" -> 38: to the nearest whole number, ties to the even one.
  static int percentOf(float fill);

 private:
  rm::Sequence Dely();
};
