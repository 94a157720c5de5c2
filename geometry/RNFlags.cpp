/*
 * Init and stop hooks for flags; init only returns 1.
 */
#include "RNFlags.h"

int RNInitFlags() { return 1; }
void RNStopFlags() {}
