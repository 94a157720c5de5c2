/*
 * Holds the solid module's init and stop hooks, which do no work.
 */
#include "R2Solid.h"

int R2InitSolid() { return 1; }
void R2StopSolid() {}
