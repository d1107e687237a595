// Input scripts through the parser `rescue --play` uses, with the names a game would give it.
#include "engine/runner/Script.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rm::engine::ScriptVocabulary names{{"SampleScene", "Demo", "MainMenu"}, {"CannonStick"}};
  std::string error;
  auto script = rm::engine::Script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play",
                                          error, names);
  // Every accepted number is finite and in range, so running it cannot overflow: check the promise.
  if (script)
    for (const auto& step : script->steps)
      for (double n : step.numbers)
        if (!(n >= -1e9 && n <= 1e9)) __builtin_trap();
  return 0;
}
