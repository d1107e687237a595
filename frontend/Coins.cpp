/*
 * Reads "ONE" as 0 when absent and stores it 1000 higher.
 */
#include "frontend/Coins.h"

RM_COMPONENT(Coins) {}

void Coins::onEnable() { store().setInt("ONE", store().getInt("ONE", 0) + 1000); }
