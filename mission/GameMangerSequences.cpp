// The steps between a level's cutscenes: the intro and its skip, the level start that hands the
// vehicle to the player, and the resumptions after the mid-level and finish cutscenes. The
// cutscenes are timelines whose last events call the signal operations here.
#include "ads/CallAds.h"
#include "frontend/LevelSelection.h"
#include "frontend/VehicleSelectionN.h"
#include "mission/GameManger.h"
#include "mission/PlayerSGame.h"

using namespace rm;

namespace {

void setBgMusic(const Ref<AudioSource>& music, bool on) { music->setEnabled(on); }

}  // namespace

// ---- intro ----

Sequence GameManger::StartGame() {
  const int L = LevelSelection::LevelNo;
  // The intro's look is best effort: a missing piece must not keep the skip button from appearing.
  try {
    // Whatever was switched before an exception stays switched; the rest of the block is skipped
    // and the wait after it still runs.
    show(Pannels);
    show(Level[L]);
    show(LevelStartAnimation[L]);
    hide(RccCamera);
    hide(RccCanvas);
    switch (L) {
      case 0:
        setBgMusic(BgMusic, false);
        hide(StartEngieenButton);
        hide(DirectionalLight);
        // Kept off while the intro plays; Gamelvlstart activates it again.
        vehicle().setActive(false);
        services().renderSettings().reflectionIntensity = 0.64f;
        services().renderSettings().skybox = stomSkybox;
        break;
      case 1: {
        water->require("WaterNew").setEnabled(true);
        auto* mesh = water->getComponent<MeshRenderer>();
        // Caught at the end of this block: the remaining steps of this case are skipped, but the
        // skip button still appears.
        if (!mesh) throw MissingReference("the sea has no mesh renderer");
        mesh->material = NewSea;
        setBgMusic(BgMusic, false);
        hide(StartEngieenButton);
        vehicle().setActive(false);
        services().renderSettings().reflectionIntensity = 0.64f;
        break;
      }
      default:
        setBgMusic(BgMusic, false);
        hide(StartEngieenButton);
        vehicle().setActive(false);
        break;
    }
  } catch (const std::exception&) {
  }
  co_await waitSeconds(3.0f);
  show(SkipAnimationButton);
  co_await nextFrame();
}

// Skipping is the reward for an ad, so SkipButton runs only once the reward is granted.
void GameManger::skip1ss() { rewarded(&GameManger::SkipButton); }

void GameManger::SkipButton() { startSequence(dly()); }

Sequence GameManger::dly() {
  co_await waitSeconds(1.0f);
  try {
    // Started as a sequence of its own, so the panel changes below do not wait for the pauses
    // inside it.
    startSequence(Gamelvlstart());
    hide(Pannels);
    hide(TextPannels);
    hide(SkipAnimationButton);
    switch (LevelSelection::LevelNo) {
      case 0:
        show(LVL1PannelOffThings[0]);
        break;
      case 1:
        show(LVL2PannelOffThings[0]);
        break;
      case 3:
        // Level 3 shows its whole list, whereas levels 0, 1 and 4 use fixed entries that must
        // exist in the scene data. Level 2 changes nothing here.
        for (auto& o : LVL4PannelOffThings) show(o);
        break;
      case 4:
        show(LVL5PannelOffThings[0]);
        hide(LVL5PannelOffThings[1]);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
  }
}

// The route for an intro that plays to its end. Skipping reaches the same Gamelvlstart through
// dly, one second after the request.
void GameManger::LvlStartAnimationSIgnals() {
  try {
    startSequence(Gamelvlstart());
  } catch (const std::exception&) {
  }
}

// ---- level start ----

Sequence GameManger::Gamelvlstart() {
  hide(SkipAnimationButton);
  // Picked by the player's vehicle index, not by the level number, and looked up once for the
  // whole sequence.
  GameObject& V = vehicle();
  // Code after the two-second waits goes through this handle, because a plain reference would
  // dangle if the vehicle were destroyed while the sequence is suspended.
  Ref<GameObject> v = &V;
  switch (LevelSelection::LevelNo) {
    case 0:
      hide(LevelStartAnimation[0]);
      show(RccCamera);
      setBgMusic(BgMusic, true);
      show(CamerRain);
      show(DirectionalErroys[0]);
      show(StartEngieenButton);
      RccCamera->require<ChaseCamera>().setTarget(&V.require<VehicleController>());
      V.setActive(true);
      placeAt(V, VehicalStartPose[0]);
      // A relative change: a torque of 300 becomes 270, and a second run on the same vehicle would
      // take off another 30. Level 1 assigns absolute values instead.
      V.require<VehicleController>().engineTorque -= 30.0f;
      show(Lvl1peoples);
      co_await nextFrame();
      break;
    case 1:
      hide(LevelStartAnimation[1]);
      hide(RccUiCar);
      show(RccCamera);
      setBgMusic(BgMusic, true);
      show(DirectionalErroys[1]);
      show(StartEngieenButton);
      RccCamera->require<ChaseCamera>().setTarget(&V.require<VehicleController>());
      V.setActive(true);
      placeAt(V, VehicalStartPose[1]);
      // The vehicle is already active and placed at this point; its own torque and brake values
      // apply until the two seconds are over.
      co_await waitSeconds(2.0f);
      v->require<VehicleController>().engineTorque = 30.0f;
      v->require<VehicleController>().brakeTorque = 500.0f;
      vehical[1]->require<VehicleController>().canReverse = false;
      hide(StartANimationPeoples);
      show(AfterAnimationPeople);
      co_await nextFrame();
      break;
    case 2:
      hide(LevelStartAnimation[2]);
      show(DescriptionPannel[0]);
      show(Flam3rdLvl);
      show(RccCamera);
      V.setActive(true);
      RccCamera->require<ChaseCamera>().setDistanceAndHeight(3.65f, 0.6f);
      setBgMusic(BgMusic, true);
      show(DirectionalErroys[2]);
      show(StartEngieenButton);
      RccCamera->require<ChaseCamera>().setTarget(&V.require<VehicleController>());
      placeAt(V, VehicalStartPose[2]);
      co_await nextFrame();
      break;
    case 3: {
      // Turns off only the Canvas component, so the object itself stays active. This level is
      // played with HaliController, and the case neither shows RccCamera nor gives it a target.
      RccCanvasFull->require<Canvas>().setEnabled(false);
      hide(LevelStartAnimation[3]);
      show(HaliCanvas);
      show(DescriptionPannel[1]);
      show(HaliController);
      // Left hidden at the start of the level; lvl4thExtraanimationsignals shows it after the
      // later cutscene.
      hide(HaliCanvas);
      V.setActive(true);
      placeAt(V, VehicalStartPose[3]);
      setBgMusic(BgMusic, true);
      show(DirectionalErroys[3]);
      co_await nextFrame();
      break;
    }
    case 4:
      hide(LevelStartAnimation[4]);
      show(DescriptionPannel[2]);
      show(RccCamera);
      RccCamera->require<ChaseCamera>().setDistanceAndHeight(3.0f, 0.6f);
      setBgMusic(BgMusic, true);
      show(DirectionalErroys[4]);
      show(StartEngieenButton);
      hide(siranbutton);
      placeAt(*vehical[4], VehicalStartPose[4]);
      V.setActive(true);
      RccCamera->require<ChaseCamera>().setTarget(&V.require<VehicleController>());
      co_await waitSeconds(2.0f);
      // Both limits are lowered relative to the vehicle's own values: a maxSpeed of 100 becomes
      // 70. As in level 0, running this twice on one vehicle would subtract twice.
      v->require<VehicleController>().engineTorque -= 30.0f;
      v->require<VehicleController>().maxSpeed -= 30.0f;
      co_await nextFrame();
      break;
    default:
      co_await nextFrame();
      break;
  }
}

// ---- after the cutscenes ----

void GameManger::LvlMidAnimationSIgnals() { startSequence(lvlMid()); }

Sequence GameManger::lvlMid() {
  hide(Pannels);
  const int L = LevelSelection::LevelNo;
  GameObject& V = vehicle();
  // Dereferenced before the level is looked at, so playerSGame must be assigned even for levels
  // that do not use the handler below.
  PlayerSGame& handler = *playerSGame;
  // Shared by levels 0 and 1. The vehicle is moved before it is activated, so if the cutscene had
  // it hidden it reappears already at the marker. The lambda captures locals by reference and is
  // called only before the wait at the end.
  auto commonTail = [&](const Ref<GameObject>& marker) {
    setBgMusic(BgMusic, true);
    placeAt(V, marker);
    V.setActive(true);
    show(RccCamera);
    show(RccCanvas);
  };
  // Level 3 gets no vehicle, music or checkpoint here; those come with
  // lvl4thExtraanimationsignals. Levels 2 and 4 match no branch and only have Pannels hidden.
  if (L == 3) {
    show(StairsDownBTN);
    hide(HaliCamera);
    hide(HaliCanvas);
  } else if (L == 1) {
    V.require<Rigidbody>().setDrag(0.01f);
    BoatDiver->require<SkinnedMeshRenderer>().setEnabled(true);
    show(CheckPoints[1]);
    hide(handler.LvlMidAnimation1LVL[1]);
    commonTail(LVLMidVehiclesAnimationPose[1]);
  } else if (L == 0) {
    show(CheckPoints[0]);
    hide(DummyAmbulanceLvl1);
    hide(handler.LvlMidAnimation1LVL[0]);
    V.require<Rigidbody>().setDrag(0.01f);
    commonTail(LVLMidVehiclesAnimationPose[0]);
  }
  co_await nextFrame();
}

// The second resumption of level 3. The checkpoint and pose are looked up by the current level but
// the cutscene by the fixed index 3, so the signal belongs only in that level's timeline.
void GameManger::lvl4thExtraanimationsignals() {
  const int L = LevelSelection::LevelNo;
  GameObject& V = vehicle();
  V.require<Rigidbody>().setDrag(1.0f);
  show(HaliController);
  show(HaliCamera);
  show(HaliCanvas);
  show(CheckPoints[L]);
  hide(playerSGame->LvlMidAnimation1LVL[3]);
  setBgMusic(BgMusic, true);
  V.transform().setPosition(LVLMidVehiclesAnimationPose[L]->transform().position());
  V.transform().setRotation(LVLMidVehiclesAnimationPose[L]->transform().rotation());
  V.setActive(true);
  show(HaliCanvas);
  show(HaliCamera);
}

// Resumes level 4 after its finish cutscene by handing the view to the crane's camera and
// controls. The vehicle stays where it is; only its drag is lowered.
void GameManger::lvl5last() {
  vehicle().require<Rigidbody>().setDrag(0.01f);
  hide(playerSGame->LevelFinishAnimation[4]);
  show(CrainCamra);
  show(RccForCrain);
  setBgMusic(BgMusic, true);
}

// Replaces the finish cutscene with the closing objects and their canvas; vehicle, camera and
// music are not touched.
void GameManger::LVL3AfterLastSeenAnimation() {
  hide(playerSGame->LevelFinishAnimation[1]);
  show(AfterLastSeen);
  show(lvl3canvas);
}
