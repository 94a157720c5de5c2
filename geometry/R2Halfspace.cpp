/*
 * Module hooks for halfspaces: initialization always reports success and stopping does nothing.
 */
#include "R2Halfspace.h"

int R2InitHalfspace() { return 1; }
void R2StopHalfspace() {}
