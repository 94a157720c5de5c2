/*
 * Holds the process-wide tolerances and the drand48 generator: the two setters rewrite all four
 * tolerances together from one value, and RNRandomScalar seeds itself on first use unless
 * RNSeedRandomScalar ran first.
 */
#include "RNScalar.h"

#include <cstdlib>
#include <sys/time.h>

double RN_EPSILON = 1e-6;
double RN_SMALL_EPSILON = 1e-9;
double RN_BIG_EPSILON = 1e-3;
double RN_INFINITY = 1e6;

namespace {

bool random_seeded = false;

void SeedFromTimeOfDay() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  // Only the microsecond field feeds the seed, so it lies in 0..999999.
  srand48(now.tv_usec);
  random_seeded = true;
}

template <typename T>
int CompareValues(const void* a, const void* b) {
  const T x = *static_cast<const T*>(a);
  const T y = *static_cast<const T*>(b);
  if (y > x) return -1;
  if (x > y) return 1;
  return 0;
}

}  // namespace

void RNSetInfinity(double infinity) {
  RN_INFINITY = infinity;
  // Epsilon is infinity times 1e-10, the big one ten times that, and the small one a tenth:
  // infinity 1e6 gives 1e-4, 1e-3 and 1e-5.
  RN_EPSILON = infinity * 1e-10;
  RN_BIG_EPSILON = RN_EPSILON * 10.0;
  RN_SMALL_EPSILON = RN_EPSILON * 0.1;
}

void RNSetEpsilon(double epsilon) {
  RN_EPSILON = epsilon;
  RN_INFINITY = epsilon * 1e10;
  RN_BIG_EPSILON = epsilon * 10.0;
  RN_SMALL_EPSILON = epsilon * 0.1;
}

int RNCompareScalars(const void* a, const void* b) { return CompareValues<double>(a, b); }
int RNCompareDoubles(const void* a, const void* b) { return CompareValues<double>(a, b); }
int RNCompareFloats(const void* a, const void* b) { return CompareValues<float>(a, b); }
int RNCompareInts(const void* a, const void* b) { return CompareValues<int>(a, b); }

void RNSeedRandomScalar(double seed) {
  if (seed == 0.0) {
    SeedFromTimeOfDay();
  } else {
    // Seeds that agree to six decimals give the same sequence once truncated to long.
    srand48(static_cast<long>(seed * 1e6));
    random_seeded = true;
  }
}

double RNRandomScalar() {
  if (!random_seeded) SeedFromTimeOfDay();
  return drand48();
}

int RNInitScalar() { return 1; }
void RNStopScalar() {}
