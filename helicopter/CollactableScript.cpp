/*
 * Turns a touch by the helicopter into ammunition or fuel, then removes the pickup. The type picks
 * which singleton receives the amount and the sound name, so that singleton must exist by the time
 * of contact.
 */
#include "helicopter/CollactableScript.h"

#include "helicopter/Gasoline.h"
#include "helicopter/GunController.h"

using namespace rm;

RM_COMPONENT(CollactableScript) {
  t.field("collactableType", &CollactableScript::collactableType);
  t.field("Amount", &CollactableScript::Amount);
  t.field("audioClip", &CollactableScript::audioClip);
}

void CollactableScript::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Helicopter")) return;
  // A second contact in the same step (two colliders of the helicopter) finds it already taken.
  if (gameObject().destroying()) return;
  switch (collactableType) {
    case CollactableType::AmmoMissile:
      GunController::Instance->Add_Ammo_Missile(Amount, audioClip);
      break;
    case CollactableType::AmmoMachinegun:
      GunController::Instance->Add_Ammo_MachineGun(Amount, audioClip);
      break;
    case CollactableType::Gasoline:
      Gasoline::Instance->Add_Gassoline(static_cast<float>(Amount), audioClip);
      break;
  }
  // Comes after the hand-over, and it is what the destroying() check above detects on a second
  // contact.
  scenes().destroy(gameObject());
}
