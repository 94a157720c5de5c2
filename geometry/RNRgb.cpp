/*
 * Init and stop hooks for colours; init only returns 1.
 */
#include "RNRgb.h"

int RNInitRgb() { return 1; }

void RNStopRgb() {}
