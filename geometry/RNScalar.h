#ifndef RN_SCALAR_H
#define RN_SCALAR_H

// Tolerances, named constants, sort comparators and the seeded random source on
// which every geometric test of the library rests.

// Process-wide tolerances; changed only through RNSetInfinity and RNSetEpsilon.
extern double RN_EPSILON;
extern double RN_SMALL_EPSILON;
extern double RN_BIG_EPSILON;
extern double RN_INFINITY;

inline constexpr double RN_E = 2.718281828459045;
inline constexpr double RN_PI = 3.141592653589793;
inline constexpr double RN_PI_OVER_FOUR = 0.7853981633974483;
inline constexpr double RN_PI_OVER_TWO = 1.5707963267948966;
inline constexpr double RN_THREE_PI_OVER_TWO = 4.71238898038469;
inline constexpr double RN_TWO_PI = 6.283185307179586;
inline constexpr double RN_ONE_OVER_PI = 0.3183098861837907;
// Only seven decimals: kept as the library has always had them.
inline constexpr double RN_SQRT_TWO = 1.4142136;
inline constexpr double RN_SQRT_THREE = 1.7320508;

void RNSetInfinity(double infinity);
void RNSetEpsilon(double epsilon);

// Comparators for qsort: -1 when *b > *a, 1 when *a > *b, else 0 (NaN compares equal).
int RNCompareScalars(const void* a, const void* b);
int RNCompareDoubles(const void* a, const void* b);
int RNCompareFloats(const void* a, const void* b);
int RNCompareInts(const void* a, const void* b);

// seed 0.0 seeds from the time of day.
void RNSeedRandomScalar(double seed = 0.0);
// Uniform in [0, 1); seeds from the time of day on first use.
double RNRandomScalar();

// Tolerance tests: a value counts as zero within plus or minus epsilon.
inline bool RNIsZero(double x, double epsilon = RN_EPSILON) { return x >= -epsilon && x <= epsilon; }
inline bool RNIsNotZero(double x, double epsilon = RN_EPSILON) { return !RNIsZero(x, epsilon); }
inline bool RNIsPositive(double x, double epsilon = RN_EPSILON) { return x > epsilon; }
inline bool RNIsNegative(double x, double epsilon = RN_EPSILON) { return x < -epsilon; }
inline bool RNIsPositiveOrZero(double x, double epsilon = RN_EPSILON) { return x >= -epsilon; }
inline bool RNIsNegativeOrZero(double x, double epsilon = RN_EPSILON) { return x <= epsilon; }
inline bool RNIsEqual(double a, double b, double epsilon = RN_EPSILON) { return RNIsZero(a - b, epsilon); }
inline bool RNIsNotEqual(double a, double b, double epsilon = RN_EPSILON) { return !RNIsEqual(a, b, epsilon); }
inline bool RNIsLess(double a, double b, double epsilon = RN_EPSILON) { return a < b - epsilon; }
inline bool RNIsGreater(double a, double b, double epsilon = RN_EPSILON) { return a > b + epsilon; }
inline bool RNIsLessOrEqual(double a, double b, double epsilon = RN_EPSILON) { return a <= b + epsilon; }
inline bool RNIsGreaterOrEqual(double a, double b, double epsilon = RN_EPSILON) { return a >= b - epsilon; }
inline bool RNIsFinite(double x) { return x > -RN_INFINITY && x < RN_INFINITY; }
inline bool RNIsInfinite(double x) { return !RNIsFinite(x); }

int RNInitScalar();
void RNStopScalar();

#endif
