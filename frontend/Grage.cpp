#include "frontend/Grage.h"

RM_COMPONENT(Grage) { t.op("Next", &Grage::Next); }

// Scene names are matched exactly, so this names the menu scene as it is in the build list.
void Grage::Next() { scenes().load("MainMenu"); }
