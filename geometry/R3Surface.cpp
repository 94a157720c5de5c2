/*
 * Reports R3Surface shapes as surfaces; init returns 1 and stop does nothing.
 */
#include "R3Surface.h"

bool R3Surface::IsSurface() const { return true; }

int R3InitSurface() { return 1; }
void R3StopSurface() {}
