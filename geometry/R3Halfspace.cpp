/*
 * Start-up and shut-down hooks for half-spaces, with nothing to set up or release.
 */
#include "R3Halfspace.h"

int R3InitHalfspace() { return 1; }
void R3StopHalfspace() {}
