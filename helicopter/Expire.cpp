/*
 * Schedules the removal once, on creation, so no per-frame countdown is needed.
 */
#include "helicopter/Expire.h"

using namespace rm;

RM_COMPONENT(Expire) { t.field("seconds", &Expire::seconds); }

void Expire::onCreate() { scenes().destroy(gameObject(), seconds); }
