/*
 * Reports R3Solid shapes as solid; init returns 1 and stop does nothing.
 */
#include "R3Solid.h"

bool R3Solid::IsSolid() const { return true; }

int R3InitSolid() { return 1; }
void R3StopSolid() {}
