// Level 3 loaded as the level list starts it, played to the point where the player flies: the
// intro skipped, the briefing closed, the helicopter on its pad with the HUD up.
#pragma once

#include "engine/core/Writers.h"
#include "helicopter/GameCanvas.h"
#include "helicopter/Gasoline.h"
#include "helicopter/HelicopterController.h"
#include "helicopter/HelicopterSystemManager.h"
#include "support/Mission.h"

namespace rm::test {

struct HeliMission : Mission {
  HeliMission() : Mission(3) {
    seconds(3.2f);
    click("HUD/SkipButton");
    seconds(1.2f);
    click("HUD/Description1/Go");
    frames(2);
  }
  GameObject& heli() { return object("Vehicles/Helicopter"); }
  HelicopterController& flight() { return heli().require<HelicopterController>(); }
  Gasoline& tank() { return heli().require<Gasoline>(); }
  Rigidbody& body() { return heli().require<Rigidbody>(); }
  GameCanvas& hud() { return object("HUD/HeliCanvas").require<GameCanvas>(); }
  HelicopterSystemManager& setup() { return object("HUD/HeliControls").require<HelicopterSystemManager>(); }
  engine::InputState& keys() { return engine::InputState::of(engine().input()); }
  float height() { return heli().transform().position().y; }
  // Up on the engine slider to `power` and `s` seconds to climb.
  void takeOff(float power, float s) {
    hud().slider_Propeller->setValue(power);
    seconds(s);
  }
  int logLines(const std::string& fragment) {
    int n = 0;
    for (const LogLine& l : log().history()) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
};

}  // namespace rm::test
