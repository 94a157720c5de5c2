/*
 * Init and stop hooks for intervals; neither does any work.
 */
#include "RNInterval.h"

int RNInitInterval() { return 1; }
void RNStopInterval() {}
