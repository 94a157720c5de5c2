#ifndef GEOMETRY_TEST_UTIL_H
#define GEOMETRY_TEST_UTIL_H

// Helpers shared by the geometry library's tests.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "R2Point.h"
#include "R2Vector.h"
#include "R3Point.h"
#include "R3Triad.h"
#include "R3Triangle.h"
#include "R3Vector.h"
#include "R4Matrix.h"
#include "RNArray.h"
#include "RNError.h"

// Captures what the library's error reporters write while it lives.
class ErrorCapture {
 public:
  ErrorCapture() : file(std::tmpfile()) { RNSetErrorFile(file); }
  ~ErrorCapture() {
    RNSetErrorFile(stderr);
    std::fclose(file);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::string Text() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  FILE* file;
};

inline void ExpectNear(const R3Vector& actual, const R3Vector& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const R3Point& actual, const R3Point& expected, double tolerance) {
  ExpectNear(actual - R3null_point, expected - R3null_point, tolerance);
}

inline void ExpectMatrixNear(const R4Matrix& actual, const R4Matrix& expected, double tolerance) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << i << "," << j;
}

// Coordinates uniform in [-range, range].
inline R3Vector RandomVector(std::mt19937& random, double range = 2.0) {
  std::uniform_real_distribution<double> coordinate(-range, range);
  const double x = coordinate(random);
  const double y = coordinate(random);
  return R3Vector(x, y, coordinate(random));
}

inline R3Point RandomPoint(std::mt19937& random, double range = 2.0) {
  return RandomVector(random, range).Point();
}

// Uniform on the unit sphere.
inline R3Vector RandomUnitVector(std::mt19937& random) {
  std::normal_distribution<double> coordinate;
  const double x = coordinate(random);
  const double y = coordinate(random);
  R3Vector v(x, y, coordinate(random));
  v.Normalize();
  return v;
}

// Two unit vectors that span the plane with this normal.
inline void PlaneBasis(R3Vector normal, R3Vector* u, R3Vector* v) {
  normal.Normalize();
  const R3Vector other = (std::fabs(normal.x) < 0.9) ? R3posx_vector : R3posy_vector;
  *u = normal % other;
  u->Normalize();
  *v = normal % *u;
}

// A right-handed orthonormal triad turned by a random rotation.
inline R3Triad RandomTriad(std::mt19937& random) {
  R3Triad axes = R3xyz_triad;
  axes.Rotate(RandomUnitVector(random), std::uniform_real_distribution<double>(0, 3)(random));
  return axes;
}

// A test name made of the letters and digits of a case's name, the rest as
// underscores, for parameterised tests.
inline std::string TestNameOf(const std::string& name) {
  std::string result;
  for (const char c : name) result.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return result;
}

// A seed for a case's random inputs that depends on its name only.
inline unsigned SeedOf(const std::string& name) {
  unsigned seed = 18;
  for (const char c : name) seed = seed * 31 + static_cast<unsigned char>(c);
  return seed;
}

// The points as the pointer array the point-set operations take.
inline RNArray<R3Point*> PointerArray(std::vector<R3Point>& points) {
  RNArray<R3Point*> array;
  for (R3Point& p : points) array.Insert(&p);
  return array;
}

inline void ExpectNear(const R2Vector& actual, const R2Vector& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(const R2Point& actual, const R2Point& expected, double tolerance) {
  ExpectNear(actual - R2null_point, expected - R2null_point, tolerance);
}

inline double RandomUniform(std::mt19937& random, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(random);
}

// Coordinates uniform in [-range, range].
inline R2Point RandomPoint2(std::mt19937& random, double range = 2.0) {
  const double x = RandomUniform(random, -range, range);
  return R2Point(x, RandomUniform(random, -range, range));
}

// Uniform on the unit circle.
inline R2Vector RandomUnitVector2(std::mt19937& random) {
  return R2Vector(RandomUniform(random, -3.141592653589793, 3.141592653589793));
}

// Four corners and the triangles (0 1 2) and (0 2 3) over them, with the
// arrays an R3TriangleArray is made from.
struct TwoTriangles {
  TwoTriangles(const R3Point& p0, const R3Point& p1, const R3Point& p2, const R3Point& p3)
      : corners{R3TriangleVertex(p0), R3TriangleVertex(p1), R3TriangleVertex(p2),
                R3TriangleVertex(p3)},
        lower(&corners[0], &corners[1], &corners[2]),
        upper(&corners[0], &corners[2], &corners[3]) {
    for (R3TriangleVertex& corner : corners) vertices.Insert(&corner);
    triangles.Insert(&lower);
    triangles.Insert(&upper);
  }
  TwoTriangles(const TwoTriangles&) = delete;
  TwoTriangles& operator=(const TwoTriangles&) = delete;

  R3TriangleVertex corners[4];
  R3Triangle lower, upper;
  RNArray<R3TriangleVertex*> vertices;
  RNArray<R3Triangle*> triangles;
};

#endif
