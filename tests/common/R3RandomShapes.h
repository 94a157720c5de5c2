#ifndef R3_RANDOM_SHAPES_H
#define R3_RANDOM_SHAPES_H

// Seeded random 3D primitives and shapes for the relation tests, in a scene
// a few units across.

#include <cmath>
#include <memory>
#include <random>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triangle.h"

inline bool RandomCoin(std::mt19937& random) {
  return std::uniform_int_distribution<int>(0, 1)(random) == 1;
}

// A unit direction perpendicular to the unit normal.
inline R3Vector RandomDirectionIn(std::mt19937& random, const R3Vector& normal) {
  R3Vector v = RandomUnitVector(random);
  v -= normal * v.Dot(normal);
  v.Normalize();
  return v;
}

// Half the time perpendicular to the unit normal, else clearly across it (at
// least about 6 degrees off its plane), so that a line crossing the plane
// does so near where it starts.
inline R3Vector RandomDirectionInOrAcross(std::mt19937& random, const R3Vector& normal) {
  if (RandomCoin(random)) return RandomDirectionIn(random, normal);
  R3Vector v = RandomUnitVector(random);
  while (std::fabs(v.Dot(normal)) < 0.1) v = RandomUnitVector(random);
  return v;
}

inline R3Line RandomLine(std::mt19937& random) {
  const R3Point p = RandomPoint(random);
  return R3Line(p, RandomUnitVector(random));
}
inline R3Ray RandomRay(std::mt19937& random) {
  const R3Point p = RandomPoint(random);
  return R3Ray(p, RandomUnitVector(random));
}
inline R3Span RandomSpan(std::mt19937& random) {
  const R3Point a = RandomPoint(random);
  return R3Span(a, RandomPoint(random));
}
inline R3Plane RandomPlane(std::mt19937& random) {
  const R3Point p = RandomPoint(random);
  return R3Plane(p, RandomUnitVector(random));
}
inline R3Halfspace RandomHalfspace(std::mt19937& random) {
  return R3Halfspace(RandomPlane(random));
}
inline R3Box RandomBox(std::mt19937& random) {
  const R3Point lo = RandomPoint(random);
  const double dx = RandomUniform(random, 0.1, 2.0), dy = RandomUniform(random, 0.1, 2.0);
  return R3Box(lo, lo + R3Vector(dx, dy, RandomUniform(random, 0.1, 2.0)));
}
inline R3Sphere RandomSphere(std::mt19937& random) {
  const R3Point c = RandomPoint(random);
  return R3Sphere(c, RandomUniform(random, 0.1, 1.5));
}

inline R3Circle RandomCircle(std::mt19937& random) {
  const R3Point c = RandomPoint(random);
  return R3Circle(c, RandomUniform(random, 0.2, 1.5), RandomUnitVector(random));
}
inline R3Cone RandomCone(std::mt19937& random) {
  const R3Point base = RandomPoint(random);
  return R3Cone(base, RandomPoint(random), RandomUniform(random, 0.2, 1.5));
}
inline R3Cylinder RandomCylinder(std::mt19937& random) {
  const R3Point base = RandomPoint(random);
  return R3Cylinder(base, RandomPoint(random), RandomUniform(random, 0.2, 1.5));
}

// A triangle with the vertex records it points to.
struct TriangleFixture {
  TriangleFixture(const R3Point& p0, const R3Point& p1, const R3Point& p2)
      : v0(p0), v1(p1), v2(p2), triangle(&v0, &v1, &v2) {}
  TriangleFixture(const TriangleFixture&) = delete;
  TriangleFixture& operator=(const TriangleFixture&) = delete;
  R3TriangleVertex v0, v1, v2;
  R3Triangle triangle;
};

inline std::unique_ptr<TriangleFixture> RandomTriangle(std::mt19937& random) {
  const R3Point p0 = RandomPoint(random), p1 = RandomPoint(random);
  return std::make_unique<TriangleFixture>(p0, p1, RandomPoint(random));
}

#endif
