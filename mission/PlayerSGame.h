// The player vehicle's trigger handler: the zones it drives into start cutscenes, flash
// checkpoints, brake it or collect stones; touching another car shows an emoji with a hit sound.
#pragma once

#include "platform/Game.h"

class PlayerSGame : public rm::Behaviour {
 public:
  static rm::Ref<PlayerSGame> instance;

  rm::Array<rm::Ref<rm::GameObject>> emoji;
  rm::Array<rm::Ref<rm::GameObject>> hitingsound;
  rm::Array<rm::Ref<rm::GameObject>> LvlMidAnimation1LVL;   // by level: 0, 1 and 3 are used
  rm::Array<rm::Ref<rm::GameObject>> LevelFinishAnimation;  // by level
  rm::Ref<rm::GameObject> CheckPointsEffect;
  rm::Ref<rm::GameObject> haliCheckPoints;
  rm::Ref<rm::GameObject> stone;

  void onStart() override;
  void onTriggerEnter(rm::Collider& other) override;
  void onTriggerExit(rm::Collider& other) override;

 private:
  rm::Sequence entered(rm::Ref<rm::GameObject> other);
  // The level's mid-mission cutscene starts; true when the helicopter's controls must go after it.
  bool reachedMidCutscene(const rm::Ref<rm::GameObject>& other);
  void reachedFinish(const rm::Ref<rm::GameObject>& other);
};
