#ifndef RN_RGB_H
#define RN_RGB_H

// A colour of three double intensities, red, green and blue; 1.0 is full
// intensity. Nothing clamps: the range 0..1 is a convention of the users.
class RNRgb {
 public:
  RNRgb() {}  // leaves r, g, b unset
  constexpr RNRgb(double r, double g, double b) : r(r), g(g), b(b) {}
  explicit RNRgb(const double* rgb) : r(rgb[0]), g(rgb[1]), b(rgb[2]) {}

  double R() const { return r; }
  double G() const { return g; }
  double B() const { return b; }

  // Exact comparison; a NaN component makes colours unequal.
  bool operator==(const RNRgb& other) const { return r == other.r && g == other.g && b == other.b; }
  bool operator!=(const RNRgb& other) const { return !(*this == other); }

  RNRgb& operator+=(const RNRgb& other) {
    r += other.r;
    g += other.g;
    b += other.b;
    return *this;
  }
  RNRgb& operator-=(const RNRgb& other) {
    r -= other.r;
    g -= other.g;
    b -= other.b;
    return *this;
  }
  RNRgb& operator*=(const RNRgb& other) {
    r *= other.r;
    g *= other.g;
    b *= other.b;
    return *this;
  }
  RNRgb& operator*=(double scale) {
    r *= scale;
    g *= scale;
    b *= scale;
    return *this;
  }
  RNRgb& operator/=(double divisor) {
    r /= divisor;
    g /= divisor;
    b /= divisor;
    return *this;
  }

  double r;
  double g;
  double b;
};

inline constexpr RNRgb RNnull_rgb(0.0, 0.0, 0.0);
inline constexpr RNRgb RNblack_rgb(0.0, 0.0, 0.0);
inline constexpr RNRgb RNred_rgb(1.0, 0.0, 0.0);
inline constexpr RNRgb RNgreen_rgb(0.0, 1.0, 0.0);
inline constexpr RNRgb RNblue_rgb(0.0, 0.0, 1.0);
inline constexpr RNRgb RNyellow_rgb(1.0, 1.0, 0.0);
inline constexpr RNRgb RNcyan_rgb(0.0, 1.0, 1.0);
inline constexpr RNRgb RNmagenta_rgb(1.0, 0.0, 1.0);
inline constexpr RNRgb RNwhite_rgb(1.0, 1.0, 1.0);

int RNInitRgb();
void RNStopRgb();

#endif
