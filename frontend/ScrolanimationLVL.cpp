/*
 * Both switches find the Animator through one lookup, which throws MissingReference with the
 * object's path if there is none; enabling it starts the hint and disabling it stops it.
 */
#include "frontend/ScrolanimationLVL.h"

using namespace rm;

RM_COMPONENT(ScrolanimationLVL) {
  t.op("scrollon", &ScrolanimationLVL::scrollon);
  t.op("Scroll", &ScrolanimationLVL::Scroll);
}

static Animator& animatorOf(const Behaviour& b) {
  Animator* a = b.getComponent<Animator>();
  if (!a) throw MissingReference("ScrolanimationLVL: no Animator on " + b.gameObject().path());
  return *a;
}

void ScrolanimationLVL::scrollon() { animatorOf(*this).setEnabled(true); }
void ScrolanimationLVL::Scroll() { animatorOf(*this).setEnabled(false); }
