/*
 * Turns the trigger zones the player's object enters into mission events. Each entry starts its
 * own sequence, which picks a branch by the zone's tag; the cutscene and finish branches then pick
 * their staging by LevelSelection::LevelNo. That staging works through GameManger::instance,
 * switching cameras, canvases, markers and animations on or off, so the manager must be live
 * before a zone is reached. Rigidbody drag serves as the brake throughout. Waits suspend only the
 * sequence they are in, so effects from several zones can overlap.
 */
#include "mission/PlayerSGame.h"

#include "frontend/LevelSelection.h"
#include "frontend/VehicleSelectionN.h"
#include "mission/GameManger.h"

using namespace rm;

// Reads as empty once its object is gone, so a later handler can claim it without anything here
// clearing it.
rm::Ref<PlayerSGame> PlayerSGame::instance;

RM_COMPONENT(PlayerSGame) {
  t.field("emoji", &PlayerSGame::emoji);
  t.field("hitingsound", &PlayerSGame::hitingsound);
  t.field("LvlMidAnimation1LVL", &PlayerSGame::LvlMidAnimation1LVL);
  t.field("LevelFinishAnimation", &PlayerSGame::LevelFinishAnimation);
  t.field("CheckPointsEffect", &PlayerSGame::CheckPointsEffect);
  t.field("haliCheckPoints", &PlayerSGame::haliCheckPoints);
  t.field("stone", &PlayerSGame::stone);
}

void PlayerSGame::onStart() {
  try {
    // A second handler leaves before the siren setup, but its trigger callbacks never consult
    // `instance` and go on working.
    if (instance) {
      log().warning(
          "PlayerSGame: another trigger handler is already live; this one only handles its own triggers");
      return;
    }
    instance = this;
    if (VehicleSelectionN::_index == 3) return;  // the helicopter has no siren
    // The default -1 tells a setting that was never saved from a saved 0, which means off.
    switch (store().getInt("Siran", -1)) {
      case 1:
        GameManger::instance->Siranon();
        break;
      case 0:
        GameManger::instance->Siranoff();
        break;
      default:
        log().warning("PlayerSGame: the siren setting is not saved yet; the siren starts on");
        GameManger::instance->Siranon();
        break;
    }
  } catch (const std::exception& e) {
    log().error(std::string("PlayerSGame: ") + e.what());
  }
}

void PlayerSGame::onTriggerEnter(Collider& other) { startSequence(entered(&other.gameObject())); }

// Undoes the braking of a "plan" zone: entered() raises the drag to 8 on the way in, and this
// drops it to 0.01 on the way out.
void PlayerSGame::onTriggerExit(Collider& other) {
  try {
    if (other.compareTag("plan")) require<Rigidbody>().setDrag(0.01f);
  } catch (const std::exception&) {
  }
}

// Only level 3 returns true, which makes entered() hide HaliController half a second later. Levels
// without a branch here, such as 2, still get the panels shown and then just a warning.
bool PlayerSGame::reachedMidCutscene(const Ref<GameObject>& other) {
  GameManger& gm = *GameManger::instance;
  const int L = LevelSelection::LevelNo;
  show(gm.Pannels);
  if (L == 0) {
    gm.vehicle().setActive(false);
    show(gm.DummyAmbulanceLvl1);
    placeAt(*gm.DummyAmbulanceLvl1, gm.LVLMidVehiclesAnimationPose[0]);
    gm.BgMusic->setEnabled(false);
    show(LvlMidAnimation1LVL[0]);
    hide(gm.DirectionalErroys[0]);
    hide(gm.RccCamera);
    hide(gm.RccCanvas);
    hide(other);
  } else if (L == 1) {
    require<Rigidbody>().setDrag(10.0f);
    hide(gm.RccCamera);
    hide(gm.RccCanvas);
    if (gm.BoatDiver)
      if (auto* skin = gm.BoatDiver->getComponent<SkinnedMeshRenderer>()) skin->setEnabled(false);
    placeAt(gameObject(), gm.LVLMidVehiclesAnimationPose[1]);
    hide(gm.DirectionalErroys[1]);
    show(LvlMidAnimation1LVL[1]);
    hide(other);
  } else if (L == 3) {
    hide(gm.RccCanvasFull);
    // The Canvas component is left enabled on the hidden object, so showing the object again at
    // level 3's finish is enough to make it draw.
    if (auto* canvas = gm.RccCanvasFull->getComponent<Canvas>()) canvas->setEnabled(true);
    gm.vehicle().setActive(false);
    require<Rigidbody>().setDrag(100.0f);
    show(LvlMidAnimation1LVL[3]);
    hide(gm.DirectionalErroys[3]);
    hide(other);
    return true;
  } else {
    log().warning("Unhandled MIDANIMATION for LevelNo: " + std::to_string(L));
  }
  return false;
}

// Where the vehicle stays visible (levels 0 and 1) it is moved to its end pose first, then given
// drag 10 so that leftover speed dies away there.
void PlayerSGame::reachedFinish(const Ref<GameObject>& other) {
  GameManger& gm = *GameManger::instance;
  const int L = LevelSelection::LevelNo;
  show(gm.Pannels);
  switch (L) {
    case 0:
      hide(other);
      placeAt(gm.vehicle(), gm.VehicalEndPose[0]);
      require<Rigidbody>().setDrag(10.0f);
      hide(gm.RccCanvas);
      hide(gm.RccCamera);
      show(LevelFinishAnimation[0]);
      gm.BgMusic->setEnabled(false);
      hide(gm.CheckPoints[0]);
      break;
    case 1:
      hide(gm.RescueKidF);
      hide(other);
      placeAt(gameObject(), gm.VehicalEndPose[1]);
      require<Rigidbody>().setDrag(10.0f);
      hide(gm.RccCanvas);
      hide(gm.RccCamera);
      show(LevelFinishAnimation[1]);
      gm.BgMusic->setEnabled(false);
      hide(gm.CheckPoints[1]);
      break;
    case 2:
      hide(other);
      gm.vehicle().setActive(false);
      require<Rigidbody>().setDrag(10.0f);
      hide(gm.RccCanvas);
      hide(gm.RccCamera);
      show(LevelFinishAnimation[2]);
      hide(gm.CheckPoints[2]);
      break;
    case 3:
      hide(other);
      gm.vehicle().setActive(false);
      // HaliController is optional, and entered() may already have hidden it after the cutscene.
      if (gm.HaliController) hide(gm.HaliController);
      show(gm.RccCanvasFull);
      show(LevelFinishAnimation[3]);
      gm.BgMusic->setEnabled(false);
      hide(gm.CheckPoints[3]);
      break;
    case 4:
      hide(other);
      gameObject().setActive(false);
      require<Rigidbody>().setDrag(10.0f);
      hide(gm.RccCanvas);
      hide(gm.RccCamera);
      show(LevelFinishAnimation[4]);
      hide(gm.DirectionalErroys[4]);
      break;
    default:
      log().warning("Unhandled finish trigger for LevelNo: " + std::to_string(L));
      break;
  }
}

// `other` is taken by value because the sequence outlives the trigger callback: a reference could
// dangle after the first co_await.
Sequence PlayerSGame::entered(Ref<GameObject> other) {
  const std::string tag = other->tag();
  if (tag == "Car") {
    // Emoji and sound are drawn independently, so any emoji can come with any sound.
    show(emoji[random().range(0, emoji.length())]);
    show(hitingsound[random().range(0, hitingsound.length())]);
    co_await waitSeconds(3.0f);
    // Switching off every entry saves remembering which two were picked.
    for (auto& s : hitingsound) hide(s);
    for (auto& e : emoji) hide(e);
  } else if (tag == "MIDANIMATION") {
    if (reachedMidCutscene(other)) {
      // The helicopter's controls go once its cutscene has taken over.
      co_await waitSeconds(0.5f);
      // The manager is looked up afresh because it may have gone during the wait.
      if (GameManger* g = GameManger::instance.get(); g && g->HaliController) hide(g->HaliController);
    }
  } else if (tag == "finish") {
    reachedFinish(other);
  } else if (tag == "checkpoints") {
    // The zone goes off before the wait, so it cannot fire again while its effect is showing.
    hide(other);
    show(CheckPointsEffect);
    show(haliCheckPoints);
    co_await waitSeconds(2.0f);
    hide(haliCheckPoints);
    hide(CheckPointsEffect);
  } else if (tag == "plan") {
    require<Rigidbody>().setDrag(8.0f);
  } else if (tag == "Stone") {
    hide(other);
    show(stone);
  }
}
