#include "frontend/LevelSelection.h"

#include "platform/StartOptions.h"

int LevelSelection::LevelNo = 0;
rm::Ref<LevelSelection> LevelSelection::instance;

RM_COMPONENT(LevelSelection) { t.field("LevelButton", &LevelSelection::LevelButton); }

// `rescue --scene SampleScene --level 2` starts a mission the way the level list does.
[[maybe_unused]] static const bool levelOption = rm::registerStartOption(
    {"--level", "start at this level (0..4), as the level list would", 0, 4, [](int n) { LevelSelection::LevelNo = n; },
     "SampleScene"});
