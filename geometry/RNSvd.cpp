#include "RNSvd.h"

#include "RNError.h"

int RNSvdDecompose(int, int, const double*, double*, double*, double*) {
  RNAbort("Not implemented");
}

void RNSvdBacksubstitute(int, int, const double*, const double*, const double*, const double*,
                         double*, double) {
  RNAbort("Not implemented");
}

int RNSvdSolve(int, int, const double*, const double*, double*, double) {
  RNAbort("Not implemented");
}

int RNInitSvd() { return 1; }
void RNStopSvd() {}
