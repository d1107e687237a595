/*
 * Turns the tank's component off and on through HaliCopter but fills it through GS, so both
 * references should lead to the same tank.
 */
#include "helicopter/GasolinRefil.h"

#include "helicopter/Gasoline.h"

using namespace rm;

RM_COMPONENT(GasolinRefil) {
  t.field("GS", &GasolinRefil::GS);
  t.field("ReFuleAnimation", &GasolinRefil::ReFuleAnimation);
  t.field("HaliCopter", &GasolinRefil::HaliCopter);
  t.op("GasRefil", &GasolinRefil::GasRefil);
  t.op("ScriptOff", &GasolinRefil::ScriptOff);
}

void GasolinRefil::ScriptOff() { HaliCopter->require<Gasoline>().setEnabled(false); }

void GasolinRefil::GasRefil() {
  HaliCopter->require<Gasoline>().setEnabled(true);
  ReFuleAnimation->setActive(false);
  GS->refule();
}
