#ifndef LINALG_COMPLEX_H
#define LINALG_COMPLEX_H

#include <cmath>
#include <iosfwd>
#include <type_traits>

// Complex number of the whole program; 2D points are held as x + i y.
// Exactly two doubles, real part first: an array of it is the double-complex
// array that CBLAS and LAPACK take, and it is passed to them as it is.
class LinAlgComplex {
 public:
  double re;
  double im;

  LinAlgComplex(double re = 0, double im = 0) : re(re), im(im) {}

  LinAlgComplex& operator=(const LinAlgComplex& c) = default;
  LinAlgComplex& operator=(double d) {
    re = d;
    im = 0;
    return *this;
  }

  bool operator==(const LinAlgComplex& c) const { return re == c.re && im == c.im; }
  bool operator==(double d) const { return im == 0 && re == d; }
  bool operator!=(const LinAlgComplex& c) const { return !(*this == c); }
  bool operator!=(double d) const { return !(*this == d); }

  LinAlgComplex operator+(const LinAlgComplex& c) const { return LinAlgComplex(re + c.re, im + c.im); }
  LinAlgComplex operator-(const LinAlgComplex& c) const { return LinAlgComplex(re - c.re, im - c.im); }
  LinAlgComplex operator*(const LinAlgComplex& c) const {
    return LinAlgComplex(re * c.re - im * c.im, re * c.im + im * c.re);
  }
  // Division by an exact complex zero gives 0: the Moebius maps rely on it in
  // degenerate configurations.
  LinAlgComplex operator/(const LinAlgComplex& c) const {
    const double q = c.re * c.re + c.im * c.im;
    if (q == 0) return LinAlgComplex(0, 0);
    return LinAlgComplex((re * c.re + im * c.im) / q, (im * c.re - re * c.im) / q);
  }

  LinAlgComplex operator+(double d) const { return LinAlgComplex(re + d, im); }
  LinAlgComplex operator-(double d) const { return LinAlgComplex(re - d, im); }
  LinAlgComplex operator*(double d) const { return LinAlgComplex(re * d, im * d); }
  LinAlgComplex operator/(double d) const { return LinAlgComplex(re / d, im / d); }
  LinAlgComplex operator-() const { return LinAlgComplex(-re, -im); }

  LinAlgComplex& operator+=(const LinAlgComplex& c) {
    re += c.re;
    im += c.im;
    return *this;
  }
  LinAlgComplex& operator-=(const LinAlgComplex& c) {
    re -= c.re;
    im -= c.im;
    return *this;
  }
  LinAlgComplex& operator*=(const LinAlgComplex& c) { return *this = *this * c; }
  LinAlgComplex& operator/=(const LinAlgComplex& c) { return *this = *this / c; }

  LinAlgComplex& operator+=(double d) {
    re += d;
    return *this;
  }
  LinAlgComplex& operator-=(double d) {
    re -= d;
    return *this;
  }
  LinAlgComplex& operator*=(double d) {
    re *= d;
    im *= d;
    return *this;
  }
  LinAlgComplex& operator/=(double d) {
    re /= d;
    im /= d;
    return *this;
  }

  LinAlgComplex Conjugate() { return LinAlgComplex(re, -im); }

  bool IsFinite() const { return std::isfinite(re) && std::isfinite(im); }

  // Argument angle; callers expect (-pi/2, 3pi/2) with this rounded pi, not atan2.
  double Phase() const {
    double t = std::atan(im / re);
    if (re < 0) t += 3.14159265;
    return t;
  }

  // Modulus (not its square).
  double Power() const { return std::sqrt(re * re + im * im); }

  LinAlgComplex Exp() {
    const double r = std::exp(re);
    return LinAlgComplex(r * std::cos(im), r * std::sin(im));
  }

  // Principal power in polar form.
  LinAlgComplex RaiseToPow(double p) const {
    const double logModulus = std::log(std::sqrt(re * re + im * im));
    const double angle = std::atan2(im, re);
    const double modulus = std::exp(logModulus * p);
    return LinAlgComplex(modulus * std::cos(angle * p), modulus * std::sin(angle * p));
  }

  LinAlgComplex Sqrt() const { return RaiseToPow(0.5); }

  // Writes e.g. "1-2i" to standard output, no separators, and flushes.
  void PrintComplex() const;
};

inline LinAlgComplex operator*(double d, LinAlgComplex c) { return LinAlgComplex(d * c.re, d * c.im); }
inline LinAlgComplex operator+(double d, LinAlgComplex c) { return LinAlgComplex(d + c.re, c.im); }
inline LinAlgComplex operator-(double d, LinAlgComplex c) { return LinAlgComplex(d - c.re, -c.im); }
inline LinAlgComplex operator/(double d, LinAlgComplex c) {
  const double q = c.re * c.re + c.im * c.im;
  if (q == 0) return LinAlgComplex(0, 0);
  return LinAlgComplex(d * c.re / q, -d * c.im / q);
}

// Writes an entry of a printed vector or matrix: "1+2i", "4-1i", or the real
// part alone when the imaginary part is 0.
std::ostream& LinAlgWriteEntry(std::ostream& stream, const LinAlgComplex& c);

static_assert(sizeof(LinAlgComplex) == 2 * sizeof(double), "LinAlgComplex must be two doubles");
static_assert(std::is_standard_layout<LinAlgComplex>::value, "LinAlgComplex must be standard layout");
static_assert(std::is_trivially_copyable<LinAlgComplex>::value, "LinAlgComplex must copy as raw bytes");

#endif
