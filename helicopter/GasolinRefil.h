// The refuel animation's hooks: one stops the fuel store while the animation plays, the other
// fills the tank at its end.
#pragma once

#include "platform/Game.h"

class Gasoline;

class GasolinRefil : public rm::Behaviour {
 public:
  rm::Ref<Gasoline> GS;
  rm::Ref<rm::GameObject> ReFuleAnimation;
  rm::Ref<rm::GameObject> HaliCopter;

  void GasRefil();
  void ScriptOff();
};
