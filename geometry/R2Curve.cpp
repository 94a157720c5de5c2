/*
 * Holds only the curve module's init and stop hooks, which do nothing.
 */
#include "R2Curve.h"

int R2InitCurve() { return 1; }
void R2StopCurve() {}
