#ifndef RN_INTERVAL_H
#define RN_INTERVAL_H

// A closed interval [min, max].
class RNInterval {
 public:
  RNInterval() {}  // leaves both ends unset
  constexpr RNInterval(double min, double max) : min(min), max(max) {}

  double Min() const { return min; }
  double Max() const { return max; }

  double min;
  double max;
};

// Built from the tolerances' start values; later tolerance changes leave them as they are.
inline constexpr RNInterval RNzero_interval(0.0, 0.0);
inline constexpr RNInterval RNunit_interval(-1.0, 1.0);
inline constexpr RNInterval RNpositive_interval(1e-9, 1e6);
inline constexpr RNInterval RNnegative_interval(-1e6, -1e-9);
inline constexpr RNInterval RNnonpositive_interval(-1e6, 0.0);
inline constexpr RNInterval RNnonnegative_interval(0.0, 1e6);
inline constexpr RNInterval RNinfinite_interval(-1e6, 1e6);

int RNInitInterval();
void RNStopInterval();

#endif
