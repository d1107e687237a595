// The mission controller of the gameplay scene. The scene holds all five levels; at set-up the
// controller activates the selected level, forces its vehicle, applies the saved settings and
// plays the intro. It serves the in-mission settings (GameManger.cpp), ends or interrupts the
// mission (GameMangerOutcome.cpp) and runs the steps between the cutscenes (GameMangerSequences.cpp).
#pragma once

#include "mission/Show.h"
#include "platform/Game.h"

class PlayerSGame;

class GameManger : public rm::Behaviour {
 public:
  using Obj = rm::Ref<rm::GameObject>;
  using Objs = rm::Array<rm::Ref<rm::GameObject>>;

  static rm::Ref<GameManger> instance;

  // ---- scene data (per-level arrays are indexed by the level number) ----
  Objs Level, vehical, LevelStartAnimation, VehicalStartPose, VehicalEndPose, LVLMidVehiclesAnimationPose,
      addimages, DescriptionPannel, CheckPoints, DirectionalErroys, WiningParticles, traffic;
  Obj RccCamera, RccCanvas, RccForCrain, RccUiCar, CameraRCC, RCCCANVES, UIBAR, Lvl1peoples, DirectionalLight,
      CamerRain, DummyAmbulanceLvl1, StartEngieenButton, water, BoatWaterParticles, BoatDiver, RescueKidF,
      StartANimationPeoples, AfterAnimationPeople, Flam3rdLvl, WaterLvl3, lvl3canvas, AfterLastSeen,
      AnimationThumb, thumb, CranPaw;
  rm::Ref<rm::Material> stomSkybox, NewSea;
  Obj HaliController, RccCanvasFull, HaliCanvas, HaliCamera, StairsDownBTN, CrainChainL, CrainChainR,
      CrainCamra, SkipAnimationButton, Pannels, TextPannels, RedPannel;
  Objs mobilecontroler, Music, MusicButton, Quilty;
  Objs LVL1PannelOffThings, LVL2PannelOffThings, LVL4PannelOffThings, LVL5PannelOffThings;
  rm::Ref<rm::AudioSource> BgMusic, winigSound;
  rm::Ref<PlayerSGame> playerSGame;  // the vehicle trigger handler; "PlayerSGame" in scene data
  Obj VictoryPannel, CompletePannel, YouWinPannel, LoadingPannel, YouLossPannel, DefeatPannel, PausePannel,
      siranbutton, LoadingPannel1, saftyreward, heroreward, coinsreward, deslinepanel, helipanel;
  rm::Ref<rm::Text> TotalCoins;
  int Device = 0;
  int FCount = 0;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // ---- in-mission settings ----
  void Steering();
  void Touch();
  void Titlt3();
  void controladd();
  void Controler();
  void MusicOff();
  void MusicON();
  void LowQuilty();
  void MediumQuilty();
  void HighQuilty();
  void Siranon();
  void Siranoff();
  void horn();
  void Btn1xfn();
  void Btn2xfn();
  void Btn3xfn();
  void twox();
  void threex();

  // ---- outcome ----
  void Complete();
  void next();
  void calimadd();
  void cliam();
  void desline();
  void no();
  void noadd();
  void yes();
  void Fail();
  void Pause();
  void Resume();
  void HAP();
  void Restart();
  void Home();
  void Next();
  void Quit();
  void watcfuel();
  void fuel();
  void paycoins();
  void NEBARXT();
  void RESTBAR();

  // ---- between the cutscenes ----
  void skip1ss();
  void SkipButton();
  void LvlStartAnimationSIgnals();
  void LvlMidAnimationSIgnals();
  void lvl4thExtraanimationsignals();
  void lvl5last();
  void LVL3AfterLastSeenAnimation();

  // The player's vehicle: vehical[VehicleSelectionN._index].
  rm::GameObject& vehicle();

 private:
  void SetMobileController(int controllerIndex, rm::ControlType controllerType);
  void SetMusicButtonInteractable(bool b0, bool b1, bool b2, bool b3);
  void SetMusicActive(bool m0, bool m1, bool m2, bool m3);
  void setQuality(int level);
  void cameraFar();
  void SetVehicleParameters(float engineTorque, float brakeTorque, const std::vector<int>& maxSpeeds);
  void showBadges();
  // Asks the router for a rewarded ad; when rewarded ads are off, grants the reward at once.
  void rewarded(void (GameManger::*reward)());
  void levelTimerEnabled(bool enabled);
  rm::GameObject& rewardPanel();

  rm::Sequence StartGame();
  rm::Sequence winSequence(int level);
  rm::Sequence failSequence();
  rm::Sequence pauseSequence();
  rm::Sequence restartSequence();
  rm::Sequence homeSequence();
  rm::Sequence nextSequence();
  rm::Sequence dly();
  rm::Sequence Gamelvlstart();
  rm::Sequence lvlMid();
};
