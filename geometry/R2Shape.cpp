/*
 * Holds the shape module's init and stop hooks, which do no work.
 */
#include "R2Shape.h"

int R2InitShape() { return 1; }
void R2StopShape() {}
