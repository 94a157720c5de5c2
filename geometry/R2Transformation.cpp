/*
 * Start-up and shut-down hooks for transformations; neither holds state, and starting always
 * reports 1.
 */
#include "R2Transformation.h"

int R2InitTransformation() { return 1; }
void R2StopTransformation() {}
