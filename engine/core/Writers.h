// The writing side of the services behaviours only read: the engine holds these and hands them
// out as the platform types, so a behaviour's time(), input() and log() cannot advance the clock,
// press keys or reroute the log.
#pragma once

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace rm::engine {

class InputState final : public Input {
 public:
  using Input::clearAxis;
  using Input::endFrame;
  using Input::mapButton;
  using Input::pressKey;
  using Input::pressPointer;
  using Input::releaseKey;
  using Input::releasePointer;
  using Input::setAcceleration;
  using Input::setAxis;
  using Input::setPointer;
  using Input::setStick;
  // Engine components (on-screen controls) reach the input through their object; every Input
  // in an engine is an InputState.
  static InputState& of(Input& input) { return static_cast<InputState&>(input); }
};

class FrameClock final : public Time {
 public:
  using Time::beginFrame;
  using Time::markLevelLoaded;
  using Time::setInFixedStep;
};

class EngineLog final : public Log {
 public:
  using Log::clearHistory;
  using Log::keepHistory;
  using Log::openFile;
  using Log::setEcho;
};

}  // namespace rm::engine
