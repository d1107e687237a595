// The level list's hand-over to the gameplay scene: the selected level survives scene loads.
// The level screen itself (modes, unlocks, loading) belongs to the menus.
#pragma once

#include "platform/Game.h"

class LevelSelection : public rm::Behaviour {
 public:
  // The selected level: a 0-based index into the gameplay scene's per-level arrays.
  static int LevelNo;
  // The live level screen; absent once the scene that held it is unloaded.
  static rm::Ref<LevelSelection> instance;

  // One button per level the list offers, in level order.
  rm::Array<rm::Ref<rm::GameObject>> LevelButton;

  void onCreate() override { instance = this; }
};
