// The level list: one button per level, unlocked by the level's saved flag; a pick hands the level
// number to the gameplay scene, which loads 4 s later. The selected level survives scene loads.
#pragma once

#include "platform/Game.h"

class LevelSelection : public rm::Behaviour {
 public:
  // The selected level: a 0-based index into the gameplay scene's per-level arrays.
  static int LevelNo;
  // The live level screen; absent once the scene that held it is unloaded.
  static rm::Ref<LevelSelection> instance;

  // One button per level the list offers, in level order. Children 0..4 are the unlocked look,
  // child 5 the lock mark.
  rm::Array<rm::Ref<rm::GameObject>> LevelButton;
  // Covers the menu while the mission loads.
  rm::Ref<rm::GameObject> Loading;

  void onCreate() override { instance = this; }
  void onStart() override;
  void OnLevelClicked(int LevelS);
  static bool unlocked(const rm::Store& store, int level);

 private:
  rm::Sequence startMission();
};
