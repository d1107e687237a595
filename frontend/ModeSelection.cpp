/*
 * Each mode button moves the highlight, stores its number and then calls lvlselection, which
 * decides from the stored value alone. The write must therefore come before the call.
 */
#include "frontend/ModeSelection.h"

#include "mission/Show.h"

using namespace rm;

RM_COMPONENT(ModeSelection) {
  t.field("selectfram", &ModeSelection::selectfram);
  t.field("levelselection", &ModeSelection::levelselection);
  t.field("modeselection", &ModeSelection::modeselection);
  t.field("comingsoon", &ModeSelection::comingsoon);
  t.op("mode1", &ModeSelection::mode1);
  t.op("mode2", &ModeSelection::mode2);
  t.op("lvlselection", &ModeSelection::lvlselection);
}

void ModeSelection::mode1() {
  show(selectfram[0]);
  hide(selectfram[1]);
  store().setInt("Mode", 1);
  lvlselection();
}

void ModeSelection::mode2() {
  hide(selectfram[0]);
  show(selectfram[1]);
  store().setInt("Mode", 2);
  lvlselection();
}

// Follows the stored mode, so re-entering the panel returns to the last choice.
void ModeSelection::lvlselection() {
  // A missing key reads as 0 and matches neither branch, so the panels stay as they are until a
  // mode has been picked.
  const int mode = store().getInt("Mode", 0);
  if (mode == 1) {
    show(levelselection);
    hide(modeselection);
  } else if (mode == 2) {
    show(comingsoon);
  }
}
