/*
 * Checks the free R3Intersects functions and the shapes' Intersects members against sampled copies
 * of the same sets. MeetingCases builds one named generator per pair of set types. Each generator
 * draws a configuration, calls R3Intersects and packs the two sets' samples, the result and any
 * reported point into a Meeting. The parameterized R3IntersectsPair test runs every generator 24
 * times on a generator seeded from its name. It requires hits to lie on both sets, misses to stay
 * apart, and both outcomes to occur. The fixed tests after it pin down exact results, parameters
 * and normals at edges, and show that pairs with no rule abort.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Contains.h"
#include "R3CoordSystem.h"
#include "R3Cylinder.h"
#include "R3Distance.h"
#include "R3Ellipse.h"
#include "R3Ellipsoid.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3RandomShapes.h"
#include "R3Ray.h"
#include "R3SampledSet.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3TriangleArray.h"
#include "RNBasics.h"

namespace {

// Tolerance for counting a point or set as lying on a sampled set: a sampled distance at most this
// passes. The pair test and ExpectFirstHit share it.
constexpr double kOn = 1e-6;

// One random configuration: the two sets as samples, the result and, where
// the test reports one, the common point.
struct Meeting {
  // Samples of the two sets. A hit is checked by distances from the point to each of them, or
  // between them when there is no point.
  SampledSet a, b;
  // The raw return of R3Intersects: zero is read as a miss and any other value as a hit, whatever
  // its kind.
  int result;
  // Defaults to false, so a three-field aggregate such as Meeting{a, b, result} checks only that
  // the sets come within kOn of each other.
  bool hasPoint = false;
  // Read only when hasPoint is set and result is nonzero, so an unset value on a miss is never
  // looked at.
  R3Point point = R3null_point;
};

// name seeds the generator, labels traces and becomes the test's name. make draws one
// configuration from the generator it is handed, so draws follow one another within a run.
struct MeetingCase {
  std::string name;
  std::function<Meeting(std::mt19937&)> make;
};

// Often through the point x, else anywhere.
R3Point NearOrAt(std::mt19937& random, const R3Point& x) {
  // Returning x itself, not a nearby point, gives exact incidences; random points would almost
  // never land on a line or plane.
  return RandomCoin(random) ? x : RandomPoint(random);
}

// A carrier through the common point x most of the time, else shifted off it;
// x mostly ahead of the returned start.
R3Point CarrierPoint(std::mt19937& random, const R3Point& x, const R3Vector& direction) {
  // With a unit direction, x lies at parameter u along the carrier, for u drawn from [-0.5, 1.5].
  // For three quarters of that range u is positive and x is ahead. Example: u = 1 starts one unit
  // before x, while u = -0.5 puts x behind a ray's start, so the pair misses.
  const R3Point on = x - direction * RandomUniform(random, -0.5, 1.5);
  // Draws 0 to 3 and keeps the exact start unless it is 0, so one carrier in four is pushed off x
  // by RandomVector(random, 0.5). Such carriers are usually skew, which supplies misses.
  return (std::uniform_int_distribution<int>(0, 3)(random) > 0) ? on
                                                                : on + RandomVector(random, 0.5);
}

// The normal itself (or its negation) half the time, else a random one.
R3Vector MaybeAcross(std::mt19937& random, const R3Vector& normal) {
  // When the first coin comes up the result is any direction. Otherwise it is exactly plus or
  // minus the normal, so parallel and coincident planes occur often enough to test.
  if (RandomCoin(random)) return RandomUnitVector(random);
  return RandomCoin(random) ? normal : -normal;
}

// Bounded by a plane up to 2 away from the point, facing anywhere.
R3Halfspace HalfspaceNear(std::mt19937& random, const R3Point& p) {
  const R3Vector n = RandomUnitVector(random);
  // Puts the boundary at a signed offset of up to 2 from p along the random normal, so a shape
  // centred at p is variously cut, held or missed.
  return R3Halfspace(p + n * RandomUniform(random, -2, 2), n);
}

// A ray aimed near a target point, from the side a normal faces when given.
R3Ray AimedRay(std::mt19937& random, const R3Point& target, const R3Vector* facing = nullptr) {
  // Start within radius 4 of the origin. The target may lie elsewhere, so aimed rays travel a
  // range of lengths.
  R3Point start = RandomPoint(random, 4.0);
  // When a facing vector is given and the start lies behind the plane through the target across
  // it, the start is mirrored to the front. Example: facing (0,0,1) and start minus target
  // (1,2,-3) gives a dot of -3, and the start moves 6 up to an offset of (1,2,3).
  if (facing && facing->Dot(start - target) < 0.0)
    start = start - *facing * (2.0 * facing->Dot(start - target));
  // Aims at the target moved by up to 0.7, so some rays pass beside small shapes and miss.
  return R3Ray(start, (target + RandomVector(random, 0.7)) - start);
}

// Helper for solids and discs. hasPoint is always true, but the pair test reads the point only on
// a hit.
template <typename Shape>
Meeting RayMeeting(const R3Ray& ray, const Shape& shape, const SampledSet& sampled) {
  R3Point point;
  const int result = R3Intersects(ray, shape, &point);
  return Meeting{SampledRay(ray), sampled, result, true, point};
}

template <typename Shape>
Meeting SpanMeeting(const R3Span& span, const Shape& shape, const SampledSet& sampled) {
  R3Point point;
  // The cast picks the R3Intersects overload for a general R3Shape, so span cases go through that
  // entry, not a type-specific one.
  const int result = R3Intersects(span, static_cast<const R3Shape&>(shape), &point);
  return Meeting{SampledSpan(span), sampled, result, true, point};
}

// The hit of a ray or span against a set, checked to sit at its parameter.
template <typename Carrier, typename Set>
Meeting MeetingAtParameter(const Carrier& carrier, const Set& set, const SampledSet& a,
                           const SampledSet& b) {
  R3Point point;
  // Left unset, and read only when the call reports a hit.
  double t;
  const int result = R3Intersects(carrier, set, &point, &t);
  // The parameter must give back the reported point: the hit sits at carrier.Point(t).
  if (result) ExpectNear(carrier.Point(t), point, 1e-9);
  return Meeting{a, b, result, true, point};
}

// The crossing of two rays or spans, checked to sit at both parameters.
template <typename First, typename Second>
Meeting MeetingAtParameters(const First& first, const Second& second, const SampledSet& a,
                            const SampledSet& b) {
  R3Point point;
  double ta, tb;
  // ta belongs to first and tb to second. Both are checked to land on the same reported point.
  const int result = R3Intersects(first, second, &point, &ta, &tb);
  if (result) {
    ExpectNear(first.Point(ta), point, 1e-9);
    ExpectNear(second.Point(tb), point, 1e-9);
  }
  return Meeting{a, b, result, true, point};
}

// Every entry returns a Meeting built from fresh random draws. Adding or reordering draws inside a
// lambda changes that case's configurations, but no other case's, since each case has its own
// seed.
std::vector<MeetingCase> MeetingCases() {
  return {
      {"point-point",
       [](std::mt19937& r) {
         // q equals p when the coin comes up, and is random otherwise; only the equal pairs can
         // hit.
         const R3Point p = RandomPoint(r), q = NearOrAt(r, p);
         return Meeting{SampledPoint(p), SampledPoint(q), R3Intersects(p, q)};
       }},
      {"point-line",
       [](std::mt19937& r) {
         const R3Line line = RandomLine(r);
         // A point on the line at parameter -3 to 3 past its stored point, or a random point.
         const R3Point p = NearOrAt(r, line.Point() + line.Vector() * RandomUniform(r, -3, 3));
         return Meeting{SampledPoint(p), SampledLine(line), R3Intersects(p, line)};
       }},
      {"point-ray",
       [](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         // Parameters from -1 to 3: a point on the carrier but behind the start must be a miss.
         const R3Point p = NearOrAt(r, ray.Point(RandomUniform(r, -1, 3)));
         // Initialised to -1, but ray.Point(t) is used as the common point only when the result is
         // nonzero.
         double t = -1;
         const int result = R3Intersects(p, ray, &t);
         return Meeting{SampledPoint(p), SampledRay(ray), result, result != 0, ray.Point(t)};
       }},
      {"point-span",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         // span.Point takes a distance along the span here. Scaling a fraction in [-0.5, 1.5] by
         // Length puts some points up to half a length beyond either end.
         const R3Point p = NearOrAt(r, span.Point(RandomUniform(r, -0.5, 1.5) * span.Length()));
         double t = -1;
         const int result = R3Intersects(p, span, &t);
         return Meeting{SampledPoint(p), SampledSpan(span), result, result != 0, span.Point(t)};
       }},
      {"point-plane",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Point p = NearOrAt(r, plane.Point());
         return Meeting{SampledPoint(p), SampledPlane(plane), R3Intersects(p, plane)};
       }},
      {"point-halfspace",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Point p = RandomPoint(r);
         return Meeting{SampledPoint(p), SampledHalfspace(h), R3Intersects(p, h)};
       }},
      {"point-box",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         // Centroid plus an offset of up to 0.8, so the point lands inside or outside depending on
         // the box's size.
         const R3Point p = box.Centroid() + RandomVector(r, 0.8);
         return Meeting{SampledPoint(p), SampledBox(box), R3Intersects(p, box)};
       }},
      {"point-sphere",
       [](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         // Up to 1.5 from the centre, so points fall both inside and outside spheres of moderate
         // radius.
         const R3Point p = sphere.Center() + RandomVector(r, 1.5);
         return Meeting{SampledPoint(p), SampledSphere(sphere), R3Intersects(p, sphere)};
       }},
      {"point-triangle",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         // Affine coordinates in [-0.3, 1]. The point is inside the triangle only when a and b are
         // non-negative and a + b is at most 1; otherwise it lies outside but in the plane.
         const double a = RandomUniform(r, -0.3, 1), b = RandomUniform(r, -0.3, 1);
         const R3Point& p0 = fixture->v0.Position();
         R3Point p = p0 + (fixture->v1.Position() - p0) * a + (fixture->v2.Position() - p0) * b;
         // When the coin comes up the point is lifted off the plane by up to 0.3, which almost
         // always makes a miss.
         if (RandomCoin(r)) p += RandomVector(r, 0.3);
         return Meeting{SampledPoint(p), SampledTriangle(fixture->triangle),
                        R3Intersects(p, fixture->triangle)};
       }},
      {"point-cone",
       [](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         // Near the centroid, so it lands inside, on or outside the cone.
         const R3Point p = cone.Centroid() + RandomVector(r, 1.0);
         return Meeting{SampledPoint(p), SampledCone(cone), R3Intersects(p, cone)};
       }},
      {"point-cylinder",
       [](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         const R3Point p = cylinder.Centroid() + RandomVector(r, 1.0);
         return Meeting{SampledPoint(p), SampledCylinder(cylinder), R3Intersects(p, cylinder)};
       }},
      {"line-line",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         // Both carriers pass through x unless CarrierPoint shifted one of them. Lines have no
         // ends, so unshifted pairs always meet.
         const R3Line a(CarrierPoint(r, x, u), u), b(CarrierPoint(r, x, v), v);
         R3Point point;
         const int result = R3Intersects(a, b, &point);
         return Meeting{SampledLine(a), SampledLine(b), result, true, point};
       }},
      {"line-ray",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         const R3Line line(CarrierPoint(r, x, u), u);
         const R3Ray ray(CarrierPoint(r, x, v), v);
         R3Point point;
         double t;
         // t is the ray's parameter at the crossing. The line has no parameter output.
         const int result = R3Intersects(line, ray, &point, &t);
         if (result) ExpectNear(ray.Point(t), point, 1e-9);
         return Meeting{SampledLine(line), SampledRay(ray), result, true, point};
       }},
      {"line-span",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         const R3Line line(CarrierPoint(r, x, u), u);
         const R3Point start = CarrierPoint(r, x, v);
         // Lengths 0.5 to 3 against x at a parameter of -0.5 to 1.5. Example: length 0.8 with x at
         // 1.2 ends before x and misses.
         const R3Span span(start, start + v * RandomUniform(r, 0.5, 3));
         R3Point point;
         double t;
         const int result = R3Intersects(line, span, &point, &t);
         if (result) ExpectNear(span.Point(t), point, 1e-9);
         return Meeting{SampledLine(line), SampledSpan(span), result, true, point};
       }},
      {"ray-ray",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         const R3Ray a(CarrierPoint(r, x, u), u), b(CarrierPoint(r, x, v), v);
         return MeetingAtParameters(a, b, SampledRay(a), SampledRay(b));
       }},
      {"ray-span",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         const R3Ray ray(CarrierPoint(r, x, u), u);
         const R3Point start = CarrierPoint(r, x, v);
         const R3Span span(start, start + v * RandomUniform(r, 0.5, 3));
         return MeetingAtParameters(ray, span, SampledRay(ray), SampledSpan(span));
       }},
      {"span-span",
       [](std::mt19937& r) {
         const R3Point x = RandomPoint(r);
         const R3Vector u = RandomUnitVector(r), v = RandomUnitVector(r);
         const R3Point s1 = CarrierPoint(r, x, u), s2 = CarrierPoint(r, x, v);
         const R3Span a(s1, s1 + u * RandomUniform(r, 0.5, 3)),
             b(s2, s2 + v * RandomUniform(r, 0.5, 3));
         return MeetingAtParameters(a, b, SampledSpan(a), SampledSpan(b));
       }},
      {"line-plane",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Line line(RandomPoint(r), RandomDirectionInOrAcross(r, plane.Normal()));
         R3Point point;
         const int result = R3Intersects(line, plane, &point);
         return Meeting{SampledLine(line), SampledPlane(plane), result, true, point};
       }},
      {"line-halfspace",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Line line(RandomPoint(r), RandomDirectionInOrAcross(r, h.Normal()));
         // Receives the part of the line inside the half-space as a ray when the result is
         // R3_RAY_INTERSECTION.
         R3Ray inside;
         const int result = R3Intersects(line, h, &inside);
         // The ray starts on the boundary and runs into the half-space.
         if (result == R3_RAY_INTERSECTION) {
           // A positive signed distance at parameter 1 means the ray runs from the boundary into
           // the side the half-space keeps.
           EXPECT_NEAR(R3SignedDistance(h.Plane(), inside.Start()), 0.0, 1e-9);
           EXPECT_GT(R3SignedDistance(h.Plane(), inside.Point(1.0)), 0.0);
         }
         // Other nonzero results, such as a line lying wholly inside, carry no point; only the
         // sets' distance is checked for them.
         return Meeting{SampledLine(line), SampledHalfspace(h), result,
                        result == R3_RAY_INTERSECTION, inside.Start()};
       }},
      {"line-box",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Point start = RandomPoint(r, 4.0);
         // Aimed within 1 of the centroid, so lines pass through and beside the box.
         const R3Line line(start, (box.Centroid() + RandomVector(r, 1.0)) - start);
         R3Point point;
         const int result = R3Intersects(line, box, &point);
         return Meeting{SampledLine(line), SampledBox(box), result, true, point};
       }},
      {"line-sphere",
       [](std::mt19937& r) {
         const R3Line line = RandomLine(r);
         const R3Sphere sphere = RandomSphere(r);
         R3Point point;
         // Neither set is aimed at the other; hits here come by chance alone.
         const int result = R3Intersects(line, sphere, &point);
         return Meeting{SampledLine(line), SampledSphere(sphere), result, true, point};
       }},
      {"line-triangle",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         const R3Point start = RandomPoint(r, 4.0);
         const R3Line line(start, (fixture->triangle.Centroid() + RandomVector(r, 1.0)) - start);
         R3Point point;
         const int result = R3Intersects(line, fixture->triangle, &point);
         return Meeting{SampledLine(line), SampledTriangle(fixture->triangle), result, true, point};
       }},
      {"ray-plane (from the front)",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         R3Ray ray = RandomRay(r);
         // Clearly across the plane, so that the crossing lies within the samples.
         while (std::fabs(ray.Vector().Dot(plane.Normal())) < 0.1) ray = RandomRay(r);
         // Turns the ray against the normal. A start in front then hits, and a start behind runs
         // away and misses.
         if (ray.Vector().Dot(plane.Normal()) > 0) ray = R3Ray(ray.Start(), -ray.Vector());
         return MeetingAtParameter(ray, plane, SampledRay(ray), SampledPlane(plane));
       }},
      {"ray-halfspace",
       [](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         const R3Halfspace h = RandomHalfspace(r);
         return MeetingAtParameter(ray, h, SampledRay(ray), SampledHalfspace(h));
       }},
      {"ray-box",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         // No facing vector: a box is a solid and can be entered from any side.
         return RayMeeting(AimedRay(r, box.Centroid()), box, SampledBox(box));
       }},
      {"ray-sphere",
       [](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         return RayMeeting(AimedRay(r, sphere.Center()), sphere, SampledSphere(sphere));
       }},
      {"ray-triangle (from the front)",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         const R3Vector n = fixture->triangle.Normal();
         // The triangle's normal keeps the start on its front, since rays meet triangles from the
         // front only.
         return RayMeeting(AimedRay(r, fixture->triangle.Centroid(), &n), fixture->triangle,
                           SampledTriangle(fixture->triangle));
       }},
      {"ray-circle (from the front)",
       [](std::mt19937& r) {
         const R3Circle circle = RandomCircle(r);
         const R3Vector n = circle.Normal();
         return RayMeeting(AimedRay(r, circle.Center(), &n), circle, SampledCircle(circle));
       }},
      {"ray-cylinder",
       [](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         return RayMeeting(AimedRay(r, cylinder.Centroid()), cylinder, SampledCylinder(cylinder));
       }},
      {"ray-cone",
       [](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         return RayMeeting(AimedRay(r, cone.Centroid()), cone, SampledCone(cone));
       }},
      {"span-plane",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Plane plane = RandomPlane(r);
         return MeetingAtParameter(span, plane, SampledSpan(span), SampledPlane(plane));
       }},
      {"span-halfspace",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Halfspace h = RandomHalfspace(r);
         return MeetingAtParameter(span, h, SampledSpan(span), SampledHalfspace(h));
       }},
      {"span-triangle",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         const R3Span span = RandomSpan(r);
         return MeetingAtParameter(span, fixture->triangle, SampledSpan(span),
                                   SampledTriangle(fixture->triangle));
       }},
      {"span-sphere",
       [](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         return SpanMeeting(RandomSpan(r), sphere, SampledSphere(sphere));
       }},
      {"span-box",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Ray ray = AimedRay(r, box.Centroid());
         // The span ends at ray parameter 1 to 6, so some spans stop before reaching the box.
         return SpanMeeting(R3Span(ray.Start(), ray.Point(RandomUniform(r, 1, 6))), box,
                            SampledBox(box));
       }},
      {"span-cylinder",
       [](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         return SpanMeeting(RandomSpan(r), cylinder, SampledCylinder(cylinder));
       }},
      {"span-cone",
       [](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         return SpanMeeting(RandomSpan(r), cone, SampledCone(cone));
       }},
      {"span-circle (from the front)",
       [](std::mt19937& r) {
         const R3Circle circle = RandomCircle(r);
         const R3Vector n = circle.Normal();
         const R3Ray ray = AimedRay(r, circle.Center(), &n);
         return SpanMeeting(R3Span(ray.Start(), ray.Point(RandomUniform(r, 1, 8))), circle,
                            SampledCircle(circle));
       }},
      {"plane-plane",
       [](std::mt19937& r) {
         const R3Plane a = RandomPlane(r);
         // The second plane faces at random or exactly along plus or minus the first normal. This
         // gives parallel planes that are apart, and planes that meet in a line.
         const R3Plane b(RandomPoint(r), MaybeAcross(r, a.Normal()));
         R3Line line;
         const int result = R3Intersects(a, b, &line);
         // The whole line lies on both planes, not only its point.
         if (result == R3_LINE_INTERSECTION) {
           // Checks points 5 units each way along the line, well away from its stored point, on
           // both planes.
           for (const double t : {-5.0, 5.0}) {
             EXPECT_NEAR(R3SignedDistance(a, line.Point() + line.Vector() * t), 0.0, 1e-9);
             EXPECT_NEAR(R3SignedDistance(b, line.Point() + line.Vector() * t), 0.0, 1e-9);
           }
         }
         // The sampled check uses line.Point() as the common point only for a line result.
         return Meeting{SampledPlane(a), SampledPlane(b), result, result == R3_LINE_INTERSECTION,
                        line.Point()};
       }},
      {"plane-plane-plane",
       [](std::mt19937& r) {
         // The third plane parallel to the first half the time: no common point.
         const R3Plane a = RandomPlane(r);
         // The loop keeps the triple product of the three normals at least 0.2 in size, so the
         // three planes meet in a point not far off.
         R3Plane b = RandomPlane(r), c = RandomPlane(r);
         // Otherwise clearly apart in direction, so that the point lies near.
         while (std::fabs((a.Normal() % b.Normal()).Dot(c.Normal())) < 0.2) {
           b = RandomPlane(r);
           c = RandomPlane(r);
         }
         // Replaces c with a plane parallel to a through a random point, which gives no common
         // point unless they coincide.
         if (RandomCoin(r)) c = R3Plane(RandomPoint(r), a.Normal());
         R3Point point;
         const int result = R3Intersects(a, b, c, &point);
         if (result) {
           // The point must lie on c. The Meeting carries a and c as its sampled sets.
           EXPECT_NEAR(R3SignedDistance(c, point), 0.0, 1e-9);
         }
         return Meeting{SampledPlane(a), SampledPlane(c), result, result != 0, point};
       }},
      {"plane-halfspace",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         // The boundary is parallel to the plane and faces either way, so the plane lies wholly
         // inside or wholly outside unless the boundary coincides with it.
         const R3Halfspace h(
             R3Plane(RandomPoint(r), RandomCoin(r) ? -plane.Normal() : plane.Normal()));
         return Meeting{SampledPlane(plane), SampledHalfspace(h), R3Intersects(plane, h)};
       }},
      {"plane-box",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Box box = RandomBox(r);
         return Meeting{SampledPlane(plane), SampledBox(box), R3Intersects(plane, box)};
       }},
      {"plane-sphere",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Sphere sphere = RandomSphere(r);
         return Meeting{SampledPlane(plane), SampledSphere(sphere), R3Intersects(plane, sphere)};
       }},
      {"halfspace-halfspace",
       [](std::mt19937& r) {
         const R3Halfspace a = RandomHalfspace(r);
         const R3Halfspace b(
             R3Plane(RandomPoint(r), RandomCoin(r) ? -a.Normal() : RandomUnitVector(r)));
         return Meeting{SampledHalfspace(a), SampledHalfspace(b), R3Intersects(a, b)};
       }},
      {"halfspace-box",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Box box = RandomBox(r);
         return Meeting{SampledHalfspace(h), SampledBox(box), R3Intersects(h, box)};
       }},
      {"halfspace-sphere",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Sphere sphere = RandomSphere(r);
         return Meeting{SampledHalfspace(h), SampledSphere(sphere), R3Intersects(h, sphere)};
       }},
      {"halfspace-circle",
       [](std::mt19937& r) {
         const R3Circle circle = RandomCircle(r);
         const R3Halfspace h = HalfspaceNear(r, circle.Center());
         return Meeting{SampledHalfspace(h), SampledCircle(circle), R3Intersects(h, circle)};
       }},
      {"halfspace-cylinder",
       [](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         const R3Halfspace h = HalfspaceNear(r, cylinder.Centroid());
         return Meeting{SampledHalfspace(h), SampledCylinder(cylinder), R3Intersects(h, cylinder)};
       }},
      {"halfspace-cone",
       [](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         const R3Halfspace h = HalfspaceNear(r, cone.Centroid());
         return Meeting{SampledHalfspace(h), SampledCone(cone), R3Intersects(h, cone)};
       }},
      {"sphere-sphere",
       [](std::mt19937& r) {
         const R3Sphere a = RandomSphere(r), b = RandomSphere(r);
         return Meeting{SampledSphere(a), SampledSphere(b), R3Intersects(a, b)};
       }},
      {"box-sphere",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Sphere sphere = RandomSphere(r);
         return Meeting{SampledBox(box), SampledSphere(sphere), R3Intersects(box, sphere)};
       }},
      {"box-box",
       [](std::mt19937& r) {
         const R3Box a = RandomBox(r), b = RandomBox(r);
         // Receives the common box; read only on a hit.
         R3Box overlap;
         const int result = R3Intersects(a, b, &overlap);
         // The overlap is the common part: both boxes hold it, it holds the
         // points both boxes hold.
         if (result) {
           // Both boxes hold the overlap, and its centroid is a point they share.
           EXPECT_TRUE(R3Contains(a, overlap) && R3Contains(b, overlap));
           const R3Point inBoth = overlap.Centroid();
           EXPECT_TRUE(R3Contains(a, inBoth) && R3Contains(b, inBoth));
         }
         return Meeting{SampledBox(a), SampledBox(b), result, result != 0, overlap.Centroid()};
       }},
      {"triangle-halfspace",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         const R3Halfspace h = RandomHalfspace(r);
         return Meeting{SampledTriangle(fixture->triangle), SampledHalfspace(h),
                        R3Intersects(fixture->triangle, h)};
       }},
      {"triangle-box",
       [](std::mt19937& r) {
         const auto fixture = RandomTriangle(r);
         const R3Point corner = fixture->triangle.Centroid() + RandomVector(r, 1.5);
         // A box of side 0.6 whose min corner lies within 1.5 of the triangle's centroid, so it is
         // at times cut, at times missed.
         const R3Box box(corner, corner + R3Vector(0.6, 0.6, 0.6));
         return Meeting{SampledTriangle(fixture->triangle), SampledBox(box),
                        R3Intersects(fixture->triangle, box)};
       }},
  };
}

// Cases show as their names in test listings.
void PrintTo(const MeetingCase& c, std::ostream* os) { *os << c.name; }

// Fixture with no state of its own; each instance is one MeetingCase.
class R3IntersectsPair : public testing::TestWithParam<MeetingCase> {};

TEST_P(R3IntersectsPair, HitsLieOnBothSetsAndMissesAreApart) {
  const MeetingCase& c = GetParam();
  // Seeding from the name makes every case repeat alone, and keeps cases independent of their
  // order in the list.
  std::mt19937 random(SeedOf(c.name));
  int hits = 0, misses = 0;
  for (int i = 0; i < 24; i++) {
    SCOPED_TRACE(testing::Message() << "configuration " << i);
    const Meeting m = c.make(random);
    if (m.result != 0) {
      hits++;
      // With a point, it must lie within kOn of both sets. Without one, only the sets' closeness
      // can be checked.
      if (m.hasPoint) {
        EXPECT_LE(SampledDistance(SampledPoint(m.point), m.a, random), kOn);
        EXPECT_LE(SampledDistance(SampledPoint(m.point), m.b, random), kOn);
      } else {
        EXPECT_LE(SampledDistance(m.a, m.b, random), kOn);
      }
    } else {
      misses++;
      // A miss must keep the sampled sets strictly apart.
      EXPECT_GT(SampledDistance(m.a, m.b, random), 0.0);
    }
  }
  // Each of the 24 configurations adds to one count. Requiring both to be positive fails any
  // generator that always hits or always misses, whose tests would prove little.
  EXPECT_GT(hits, 0);
  EXPECT_GT(misses, 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, R3IntersectsPair, testing::ValuesIn(MeetingCases()),
                         [](const testing::TestParamInfo<MeetingCase>& info) {
                           // TestNameOf turns a case name such as "ray-plane (from the front)"
                           // into a valid test name.
                           return TestNameOf(info.param.name);
                         });

// The first point of the solid along the ray: the ray up to just before it
// misses the solid, the point lies on it, and the normal there points out.
template <typename Shape>
void ExpectFirstHit(const R3Ray& ray, const Shape& shape, const SampledSet& sampled,
                    std::mt19937& random) {
  R3Point point;
  R3Vector normal;
  double t = -1;
  // Asks for point, normal and ray parameter together. On a miss the ray's samples must stay clear
  // of the solid.
  if (!R3Intersects(ray, shape, &point, &normal, &t)) {
    EXPECT_GT(SampledDistance(SampledRay(ray), sampled, random), 0.0);
    return;
  }
  ExpectNear(ray.Point(t), point, 1e-9);
  EXPECT_LE(SampledDistance(SampledPoint(point), sampled, random), kOn);
  EXPECT_NEAR(normal.Length(), 1.0, 1e-9);
  // A hit at t of at most 1e-3 starts on or inside the solid, so there is no stretch before it to
  // test.
  if (t <= 1e-3) return;
  // The ray up to 1e-3 before the hit must miss, so no earlier point of the solid was skipped.
  EXPECT_GT(SampledDistance(SampledSpan(R3Span(ray.Start(), ray.Point(t - 1e-3))), sampled, random),
            0.0);
  // Just outside along the normal the solid is left behind.
  EXPECT_GT(SampledDistance(SampledPoint(point + normal * 1e-3), sampled, random), 1e-4);
  // The ray enters against the normal: their dot is at most zero, within rounding.
  EXPECT_LE(normal.Dot(ray.Vector()), 1e-9);
}

TEST(R3Intersects, RaysFindTheFirstPointOfSolidsWithTheOutwardNormal) {
  // One generator feeds all four solids in turn, so each configuration depends on the draws before
  // it.
  std::mt19937 random(182);
  for (int i = 0; i < 16; i++) {
    SCOPED_TRACE(testing::Message() << "configuration " << i);
    const R3Sphere sphere = RandomSphere(random);
    ExpectFirstHit(AimedRay(random, sphere.Center()), sphere, SampledSphere(sphere), random);
    const R3Box box = RandomBox(random);
    ExpectFirstHit(AimedRay(random, box.Centroid()), box, SampledBox(box), random);
    const R3Cylinder cylinder = RandomCylinder(random);
    ExpectFirstHit(AimedRay(random, cylinder.Centroid()), cylinder, SampledCylinder(cylinder),
                   random);
    const R3Cone cone = RandomCone(random);
    ExpectFirstHit(AimedRay(random, cone.Centroid()), cone, SampledCone(cone), random);
  }
}

TEST(R3Intersects, RaysAgainstTriangleArraysTakeTheNearestTriangle) {
  // Two parallel unit triangles facing +z at heights 0 and 1, the upper one
  // listed first.
  R3TriangleVertex a0(R3Point(0, 0, 1)), a1(R3Point(2, 0, 1)), a2(R3Point(0, 2, 1));
  // Legs of length 2, so a point (x, y) is inside when x and y are non-negative and x + y is at
  // most 2.
  R3TriangleVertex b0(R3Point(0, 0, 0)), b1(R3Point(2, 0, 0)), b2(R3Point(0, 2, 0));
  R3Triangle upper(&a0, &a1, &a2), lower(&b0, &b1, &b2);
  RNArray<R3TriangleVertex*> vertices;
  for (R3TriangleVertex* v : {&a0, &a1, &a2, &b0, &b1, &b2}) vertices.Insert(v);
  RNArray<R3Triangle*> triangles;
  // The lower triangle goes in first, so the nearer, upper triangle must be chosen by distance
  // along the ray, not by order in the list.
  triangles.Insert(&lower);
  triangles.Insert(&upper);
  const R3TriangleArray array(vertices, triangles);
  R3Point point;
  R3Vector normal;
  double t;
  // From height 3 going down, the upper triangle at height 1 comes first, at t = 2.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0.5, 0.5, 3), R3negz_vector), array, &point, &normal, &t),
            1);
  EXPECT_NEAR(t, 2.0, 1e-12);
  ExpectNear(point, R3Point(0.5, 0.5, 1), 1e-12);
  ExpectNear(normal, R3posz_vector, 1e-12);
  // Between the two only the lower one is ahead; beside them, nothing.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0.5, 0.5, 0.5), R3negz_vector), array, &point), 1);
  ExpectNear(point, R3Point(0.5, 0.5, 0), 1e-12);
  // x + y = 3 exceeds 2, so the ray passes beside both triangles.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(1.5, 1.5, 3), R3negz_vector), array), 0);
  // Through the shape's member, and as a span that stops short of the upper one.
  const R3Shape& shape = array;
  // The normal output may be null while the point and parameter are still written.
  EXPECT_TRUE(shape.Intersects(R3Ray(R3Point(0.5, 0.5, 3), R3negz_vector), &point, nullptr, &t));
  EXPECT_NEAR(t, 2.0, 1e-12);
  // The span ends at height 1.5, above the upper triangle at 1, so it reaches neither triangle; at
  // 0.9 it passes through the upper one.
  EXPECT_FALSE(shape.Intersects(R3Span(R3Point(0.5, 0.5, 3), R3Point(0.5, 0.5, 1.5))));
  EXPECT_TRUE(shape.Intersects(R3Span(R3Point(0.5, 0.5, 3), R3Point(0.5, 0.5, 0.9))));
}

TEST(R3Intersects, CarriersMeetOnlyWithinTheirExtent) {
  const R3Line xAxis(R3null_point, R3posx_vector);
  // A ray whose carrier crosses the x axis one unit behind its start.
  const R3Ray away(R3Point(0, 1, 0), R3posy_vector);
  EXPECT_EQ(R3Intersects(xAxis, away), 0);
  // The two carriers cross at the origin, which lies behind away's start.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(-1, 0, 0), R3posx_vector), away), 0);
  EXPECT_EQ(R3Intersects(away, R3Span(R3Point(-1, 0, 0), R3Point(1, 0, 0))), 0);
  // Turned round it meets the axis at its parameter 1.
  R3Point point;
  double t = -1;
  // t is the ray's parameter: from (0,1,0) going -y, the origin is 1 away.
  EXPECT_EQ(R3Intersects(xAxis, R3Ray(R3Point(0, 1, 0), R3negy_vector), &point, &t), 1);
  EXPECT_NEAR(t, 1.0, 1e-12);
  ExpectNear(point, R3null_point, 1e-12);
  // Spans stop at their ends, with the tolerance.
  const R3Span up(R3Point(0, 0.5, 0), R3Point(0, 2, 0));
  // The span runs from y = 0.5 to 2 and never reaches the axis at y = 0.
  EXPECT_EQ(R3Intersects(xAxis, up), 0);
  const R3Span touching(R3Point(0, 0, 0), R3Point(0, 2, 0));
  double ta = -1, tb = -1;
  // The crossing is at the origin: 1 from the first span's start at x = -1, and at touching's
  // start. Span parameters are distances from the start.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(-1, 0, 0), R3Point(1, 0, 0)), touching, &point, &ta, &tb),
            1);
  EXPECT_NEAR(ta, 1.0, 1e-12);
  EXPECT_NEAR(tb, 0.0, 1e-12);
}

struct CollinearCase {
  // Human-readable label for the trace.
  const char* name;
  // Closure over the fixed pieces: it runs one R3Intersects call, writes any outputs it is given
  // and returns the result.
  std::function<int(R3Point*, double*, double*)> meet;
  int result;
  R3Point point;
  // Expected parameters on the first and second piece; left at 0 where the call takes no
  // parameter.
  double ta, tb;
};

TEST(R3Intersects, CollinearPiecesReportTheirCommonPart) {
  const R3Ray fromZero(R3null_point, R3posx_vector);
  const R3Ray fromTwo(R3Point(2, 0, 0), R3posx_vector);
  const R3Ray backFromTwo(R3Point(2, 0, 0), R3negx_vector);
  const R3Ray backFromMinusOne(R3Point(-1, 0, 0), R3negx_vector);
  const R3Ray backFromZero(R3null_point, R3negx_vector);
  const R3Span oneToThree(R3Point(1, 0, 0), R3Point(3, 0, 0));
  const R3Span twoToFive(R3Point(2, 0, 0), R3Point(5, 0, 0));
  const R3Span fourToThree(R3Point(4, 0, 0), R3Point(3, 0, 0));
  const R3Span minusTwoToMinusOne(R3Point(-2, 0, 0), R3Point(-1, 0, 0));
  const R3Line xAxis(R3Point(7, 0, 0), R3posx_vector);
  const std::vector<CollinearCase> cases = {
      // Same direction: the ray from the farther start.
      {"ray ahead of ray",
       [&](R3Point* p, double* a, double* b) { return R3Intersects(fromZero, fromTwo, p, a, b); },
       R3_RAY_INTERSECTION, R3Point(2, 0, 0), 2, 0},
      {"ray behind ray",
       [&](R3Point* p, double* a, double* b) { return R3Intersects(fromTwo, fromZero, p, a, b); },
       R3_RAY_INTERSECTION, R3Point(2, 0, 0), 0, 2},
      // Opposite: the span between the starts, a point where they touch.
      {"rays facing",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(fromZero, backFromTwo, p, a, b);
       },
       R3_SPAN_INTERSECTION, R3Point(0, 0, 0), 0, 2},
      {"rays touching",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(fromZero, backFromZero, p, a, b);
       },
       R3_POINT_INTERSECTION, R3Point(0, 0, 0), 0, 0},
      {"rays apart",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(fromZero, backFromMinusOne, p, a, b);
       },
       R3_NO_INTERSECTION, R3null_point, 0, 0},
      // A span on a ray: the part beyond the ray's start.
      {"span across a ray's start",
       [&](R3Point* p, double* a, double* b) { return R3Intersects(fromTwo, oneToThree, p, a, b); },
       R3_SPAN_INTERSECTION, R3Point(2, 0, 0), 0, 1},
      {"span ahead, reversed",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(fromTwo, fourToThree, p, a, b);
       },
       R3_SPAN_INTERSECTION, R3Point(3, 0, 0), 1, 1},
      {"span behind a ray",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(fromZero, minusTwoToMinusOne, p, a, b);
       },
       R3_NO_INTERSECTION, R3null_point, 0, 0},
      // Overlapping spans running the same way: their real overlap.
      {"overlapping spans",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(oneToThree, twoToFive, p, a, b);
       },
       R3_SPAN_INTERSECTION, R3Point(2, 0, 0), 1, 0},
      {"spans end to end",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(twoToFive, R3Span(R3Point(5, 0, 0), R3Point(6, 0, 0)), p, a, b);
       },
       R3_POINT_INTERSECTION, R3Point(5, 0, 0), 3, 0},
      {"separate spans",
       [&](R3Point* p, double* a, double* b) {
         return R3Intersects(minusTwoToMinusOne, oneToThree, p, a, b);
       },
       R3_NO_INTERSECTION, R3null_point, 0, 0},
      // A line holds every collinear piece.
      {"line and ray",
       [&](R3Point* p, double*, double* b) { return R3Intersects(xAxis, backFromTwo, p, b); },
       R3_RAY_INTERSECTION, R3Point(2, 0, 0), 0, 0},
      {"line and span",
       [&](R3Point* p, double*, double* b) { return R3Intersects(xAxis, oneToThree, p, b); },
       R3_SPAN_INTERSECTION, R3Point(1, 0, 0), 0, 0},
      {"line and line",
       [&](R3Point* p, double*, double*) {
         // Lines running opposite ways on one carrier are one line, reported at the first line's
         // stored point (7,0,0).
         return R3Intersects(xAxis, R3Line(R3null_point, R3negx_vector), p);
       },
       R3_LINE_INTERSECTION, R3Point(7, 0, 0), 0, 0},
  };
  for (const CollinearCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so parameters the closure never passes stay 0 and match expectations of
    // 0.
    R3Point point = R3null_point;
    double ta = 0, tb = 0;
    EXPECT_EQ(c.meet(&point, &ta, &tb), c.result);
    // On a miss the outputs carry no meaning, so only the result is compared.
    if (c.result == R3_NO_INTERSECTION) continue;
    ExpectNear(point, c.point, 1e-12);
    EXPECT_NEAR(ta, c.ta, 1e-12);
    EXPECT_NEAR(tb, c.tb, 1e-12);
  }
}

TEST(R3Intersects, SpansAgainstShapesStopAtTheirEnd) {
  const R3Sphere sphere(R3null_point, 1);
  R3Point point;
  double t = -1;
  // Short of the sphere, pointing at it: no hit, and no stop.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(-3, 0, 0), R3Point(-2, 0, 0)), sphere, &point, &t), 0);
  EXPECT_FALSE(sphere.Intersects(R3Span(R3Point(-3, 0, 0), R3Point(-2, 0, 0))));
  // Missing it altogether.
  EXPECT_FALSE(sphere.Intersects(R3Span(R3Point(-3, 2, 0), R3Point(3, 2, 0))));
  // Reaching it, and lying inside it.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(-3, 0, 0), R3Point(-0.5, 0, 0)), sphere, &point, &t), 1);
  // The span enters at x = -1, which is 2 along from its start at -3.
  EXPECT_NEAR(t, 2.0, 1e-12);
  ExpectNear(point, R3Point(-1, 0, 0), 1e-12);
  // Both ends lie inside the unit sphere and the span crosses no surface: the sphere counts as a
  // solid.
  EXPECT_TRUE(sphere.Intersects(R3Span(R3Point(0.1, 0, 0), R3Point(0.2, 0, 0))));
  const R3Box box(0, 0, 0, 1, 1, 1);
  // The box's top is at z = 1. A span ending at z = 2 stops above it; one ending at 0.5 ends
  // inside.
  EXPECT_FALSE(box.Intersects(R3Span(R3Point(0.5, 0.5, 3), R3Point(0.5, 0.5, 2))));
  EXPECT_TRUE(box.Intersects(R3Span(R3Point(0.5, 0.5, 3), R3Point(0.5, 0.5, 0.5))));
}

TEST(R3Intersects, LinesEnterSpheresAtTheNearCrossingAlongTheirDirection) {
  const R3Sphere unit(R3null_point, 1);
  const R3Sphere offCentre(R3Point(1, 2, 3), 2);
  const struct {
    const R3Sphere* sphere;
    R3Line line;
    int result;
    R3Point point;
  } cases[] = {
      {&unit, R3Line(R3Point(-5, 0, 0), R3posx_vector), 4, R3Point(-1, 0, 0)},
      {&unit, R3Line(R3Point(5, 0, 0), R3negx_vector), 4, R3Point(1, 0, 0)},
      // The crossing comes first along the direction, wherever the line's point is.
      {&unit, R3Line(R3Point(5, 0, 0), R3posx_vector), 4, R3Point(-1, 0, 0)},
      {&unit, R3Line(R3Point(-5, 0.6, 0), R3posx_vector), 4, R3Point(-0.8, 0.6, 0)},
      {&unit, R3Line(R3Point(-5, 0, 1), R3posx_vector), 1, R3Point(0, 0, 1)},
      {&offCentre, R3Line(R3Point(1, 2, -4), R3posz_vector), 4, R3Point(1, 2, 1)},
      // A line through a point inside the sphere meets it there.
      {&unit, R3Line(R3Point(0.5, 0, 0), R3posy_vector), 4, R3Point(0.5, 0, 0)},
  };
  for (const auto& c : cases) {
    // Set to a value no case expects, so a call that never writes the point fails the comparison.
    R3Point point(99, 99, 99);
    // The numeric results 4 and 1 are compared as raw values; the tangent case is the one
    // expecting 1.
    EXPECT_EQ(R3Intersects(c.line, *c.sphere, &point), c.result);
    ExpectNear(point, c.point, 1e-12);
  }
  // Passing 2 from the centre of a unit sphere: no meeting.
  EXPECT_EQ(R3Intersects(R3Line(R3Point(-5, 2, 0), R3posx_vector), unit), 0);
}

TEST(R3Intersects, TangentsTouchWithoutARootOfANegativeNumber) {
  const R3Sphere sphere(R3null_point, 1);
  // Grazing the sphere within the tolerance, a hair outside it.
  const double y = 1.0 + 0.25 * RN_EPSILON;
  R3Point point;
  R3Vector normal;
  double t;
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(-3, y, 0), R3posx_vector), sphere, &point, &normal, &t), 1);
  // A root of a negative number would give NaN outputs; all three outputs must be finite.
  EXPECT_TRUE(point.IsFinite() && std::isfinite(t) && normal.IsFinite());
  EXPECT_NEAR(R3Distance(point, sphere.Center()), 1.0, 1e-6);
  EXPECT_EQ(R3Intersects(R3Line(R3Point(-3, y, 0), R3posx_vector), sphere, &point), 1);
  EXPECT_TRUE(point.IsFinite());
  // The touch lies near x = 0, within 1e-3, not exactly there, since the graze is only within
  // tolerance.
  EXPECT_NEAR(point.x, 0.0, 1e-3);
  // A sphere behind the start is not hit.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(3, 0, 0), R3posx_vector), sphere), 0);
}

TEST(R3Intersects, PlanesRaysAndSpansAtTheEdges) {
  const R3Plane ground = R3posxy_plane;
  R3Point point;
  double t = -1;
  // A ray in the plane, one parallel above it, one from behind, one from the front.
  EXPECT_EQ(R3Intersects(R3Ray(R3null_point, R3posx_vector), ground), R3_RAY_INTERSECTION);
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0, 0, 1), R3posx_vector), ground), 0);
  // Starting below and moving up toward the ground: rays meet a plane from its front only, and
  // this one is behind it.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0, 0, -1), R3posz_vector), ground), 0);
  // From height 1 going down it meets the ground at t = 1.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0, 0, 1), R3negz_vector), ground, &point, &t), 1);
  EXPECT_NEAR(t, 1.0, 1e-12);
  // A span in the plane, one ending on it, one crossing from below.
  EXPECT_EQ(R3Intersects(R3Span(R3null_point, R3Point(1, 1, 0)), ground), R3_SPAN_INTERSECTION);
  // Ending exactly on the plane counts, at t = 2 from its start at height 2.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(0, 0, 2), R3Point(0, 0, 0)), ground, &point, &t), 1);
  EXPECT_NEAR(t, 2.0, 1e-12);
  // From -1 to 3 along z it crosses at t = 1. Unlike a ray, a span meets the plane coming from
  // below.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(0, 0, -1), R3Point(0, 0, 3)), ground, &point, &t), 1);
  EXPECT_NEAR(t, 1.0, 1e-12);
  // Coincident planes, also with opposite normals, are one plane; parallel
  // ones apart do not meet.
  EXPECT_EQ(R3Intersects(R3Plane(0, 0, 1, -2), R3Plane(0, 0, -1, 2)), R3_PLANE_INTERSECTION);
  EXPECT_EQ(R3Intersects(R3Plane(0, 0, 1, -2), R3Plane(0, 0, 1, -2)), R3_PLANE_INTERSECTION);
  // -z - 2 = 0 is z = -2, parallel to z = 2 and 4 apart.
  EXPECT_EQ(R3Intersects(R3Plane(0, 0, 1, -2), R3Plane(0, 0, -1, -2)), 0);
  EXPECT_EQ(R3Intersects(R3Plane(0, 0, 1, -2), R3Plane(0, 0, 1, 2)), 0);
  // Half-spaces facing away from each other meet only where they overlap.
  EXPECT_EQ(R3Intersects(R3Halfspace(0, 0, 1, 0), R3Halfspace(0, 0, -1, 1)), 1);
  EXPECT_EQ(R3Intersects(R3Halfspace(0, 0, 1, 0), R3Halfspace(0, 0, -1, -1)), 0);
  // A ray starting inside a half-space runs in it, or leaves it.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0, 0, 1), R3posx_vector), R3Halfspace(ground)),
            R3_RAY_INTERSECTION);
  // Going down it leaves at z = 0, so only the span from its start to the boundary is common.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0, 0, 1), R3negz_vector), R3Halfspace(ground)),
            R3_SPAN_INTERSECTION);
}

TEST(R3Intersects, SpheresAndBoxesThatTouch) {
  const R3Sphere unit(R3null_point, 1);
  // Centres 2 apart with radii 1 and 1 touch in one point; 1.5 apart they overlap, and 2.5 apart
  // they miss.
  EXPECT_EQ(R3Intersects(unit, R3Sphere(R3Point(2, 0, 0), 1)), R3_POINT_INTERSECTION);
  EXPECT_EQ(R3Intersects(unit, R3Sphere(R3Point(1.5, 0, 0), 1)), R3_INTERSECTS);
  EXPECT_EQ(R3Intersects(unit, R3Sphere(R3Point(2.5, 0, 0), 1)), 0);
  R3Box overlap;
  // Boxes sharing the face x = 1 overlap in a flat box, not in nothing.
  EXPECT_NE(R3Intersects(R3Box(0, 0, 0, 1, 1, 1), R3Box(1, 0, 0, 2, 1, 1), &overlap), 0);
  EXPECT_EQ(overlap.Min(), R3Point(1, 0, 0));
  EXPECT_EQ(overlap.Max(), R3Point(1, 1, 1));
  // A triangle lying in a face of the box keeps an area.
  TriangleFixture inFace(R3Point(0.2, 0.2, 1), R3Point(0.8, 0.2, 1), R3Point(0.2, 0.8, 1));
  // The triangle lies in the top face z = 1, so the common part keeps its area.
  EXPECT_EQ(R3Intersects(inFace.triangle, R3Box(0, 0, 0, 1, 1, 1)), R3_AREA_INTERSECTION);
  // One touching the box at a corner only, and one with an edge along a face.
  TriangleFixture corner(R3Point(1, 1, 1), R3Point(2, 1.5, 1.5), R3Point(1.5, 2, 1.5));
  // Only the vertex (1,1,1) is in the box; the other two vertices lie outside it.
  EXPECT_EQ(R3Intersects(corner.triangle, R3Box(0, 0, 0, 1, 1, 1)), R3_POINT_INTERSECTION);
  TriangleFixture edge(R3Point(0, 0.5, 1), R3Point(1, 0.5, 1), R3Point(0.5, 0.5, 2));
  // The edge from (0,0.5,1) to (1,0.5,1) lies on the top face, and the apex rises above it.
  EXPECT_EQ(R3Intersects(edge.triangle, R3Box(0, 0, 0, 1, 1, 1)), R3_SPAN_INTERSECTION);
}

TEST(R3Intersects, TrianglesMeetLinesAndSpansInTheirPlaneOnlyWhereTheyCross) {
  TriangleFixture f(R3Point(0, 0, 0), R3Point(2, 0, 0), R3Point(0, 2, 0));
  R3Point point;
  double t = -1;
  // In the plane, through the triangle: a span from where it enters.
  EXPECT_EQ(R3Intersects(R3Line(R3Point(-1, 0.5, 0), R3posx_vector), f.triangle, &point),
            R3_SPAN_INTERSECTION);
  ExpectNear(point, R3Point(0, 0.5, 0), 1e-12);
  // Starting at x = -1, the span enters at x = 0, one unit along: t = 1.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(-1, 0.5, 0), R3Point(3, 0.5, 0)), f.triangle, &point, &t),
            R3_SPAN_INTERSECTION);
  ExpectNear(point, R3Point(0, 0.5, 0), 1e-12);
  EXPECT_NEAR(t, 1.0, 1e-12);
  // In the plane, beside the triangle: nothing.
  EXPECT_EQ(R3Intersects(R3Line(R3Point(0, 3, 0), R3posx_vector), f.triangle), 0);
  EXPECT_EQ(R3Intersects(R3Span(R3Point(3, 3, 0), R3Point(4, 3, 0)), f.triangle), 0);
  // Across the plane, through and beside it.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(0.5, 0.5, -1), R3Point(0.5, 0.5, 1)), f.triangle), 1);
  // x + y = 3 exceeds the legs' 2, so the point where it crosses the plane lies outside the
  // triangle.
  EXPECT_EQ(R3Intersects(R3Span(R3Point(1.5, 1.5, -1), R3Point(1.5, 1.5, 1)), f.triangle), 0);
  // Rays see its front only.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0.5, 0.5, 1), R3negz_vector), f.triangle), 1);
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0.5, 0.5, -1), R3posz_vector), f.triangle), 0);
  // Half-spaces meet it unless it lies wholly below.
  EXPECT_NE(R3Intersects(f.triangle, R3Halfspace(1, 0, 0, -1)), 0);
  EXPECT_EQ(R3Intersects(f.triangle, R3Halfspace(1, 0, 0, -3)), 0);
}

TEST(R3Intersects, ConesHaveTheirSlopeAndBase) {
  // Height 4, base radius 2: at half height the radius is 1.
  const R3Cone cone(R3null_point, R3Point(0, 0, 4), 2);
  R3Point point;
  R3Vector normal;
  double t = -1;
  // At height 2 the radius is 1, so the ray from x = 5 hits at x = 1, t = 4. The gradient of
  // sqrt(x^2 + y^2) - (2 - z/2) there is (1,0,0.5), which normalises to (2,0,1)/sqrt(5).
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(5, 0, 2), R3negx_vector), cone, &point, &normal, &t), 1);
  EXPECT_NEAR(t, 4.0, 1e-12);
  ExpectNear(normal, R3Vector(2, 0, 1) / std::sqrt(5.0), 1e-12);
  // Passing just inside and just outside the slope, and entering through the base.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(5, 0.99, 2), R3negx_vector), cone), 1);
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(5, 1.01, 2), R3negx_vector), cone), 0);
  // Rising from z = -3 at x = 0.5, the ray enters the base disc at z = 0 (t = 3), where the
  // outward normal points down.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(0.5, 0, -3), R3posz_vector), cone, &point, &normal, &t), 1);
  EXPECT_NEAR(t, 3.0, 1e-12);
  ExpectNear(normal, R3negz_vector, 1e-12);
  // The other nappe above the apex is no part of the cone.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(5, 0, 6), R3negx_vector), cone), 0);
}

TEST(R3Intersects, HalfspacesReachTiltedCirclesByTheirTrueExtent) {
  // A circle of radius 1 at height -0.5, tilted 60 degrees from the
  // half-space's normal: it reaches up to -0.5 + sin 60 = 0.366.
  const R3Circle tilted(R3Point(0, 0, -0.5), 1, R3Vector(std::sin(1.0471975511965976), 0, 0.5));
  // R3Halfspace(0,0,1,-0.3) keeps z >= 0.3, below the top at 0.366; z >= 0.4 lies above it.
  EXPECT_NE(R3Intersects(R3Halfspace(0, 0, 1, -0.3), tilted), 0);
  EXPECT_EQ(R3Intersects(R3Halfspace(0, 0, 1, -0.4), tilted), 0);
  const R3Shape& shape = tilted;
  EXPECT_TRUE(shape.Intersects(R3Halfspace(0, 0, 1, -0.3)));
  // A circle lying flat reaches nowhere along the normal.
  const R3Circle flat(R3Point(0, 0, -0.5), 1, R3posz_vector);
  // z >= -0.4 lies above the flat circle at z = -0.5, so the two do not meet.
  EXPECT_EQ(R3Intersects(R3Halfspace(0, 0, 1, 0.4), flat), 0);
  // Rays in the circle's plane cross the disc where they pass its centre closely.
  R3Point point;
  // At y = 0 the ray crosses the disc from x = -1 to x = 1. The reported point is the entry at x =
  // -1, and the result is the whole span.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(-3, 0, -0.5), R3posx_vector), flat, &point),
            R3_SPAN_INTERSECTION);
  ExpectNear(point, R3Point(-1, 0, -0.5), 1e-12);
  // At y = 2 the ray passes beyond the radius of 1.
  EXPECT_EQ(R3Intersects(R3Ray(R3Point(-3, 2, -0.5), R3posx_vector), flat), 0);
}

TEST(R3IntersectsDeathTest, PairsWithoutARuleStopInsteadOfAskingEachOther) {
  // Every call below must end the process by SIGABRT with output matching "Not implemented".
  const auto aborted = testing::KilledBySignal(SIGABRT);
  const R3Ellipse ellipse(R3CoordSystem(R3null_point, R3xyz_triad), R2Vector(1, 2));
  const R3Circle circle(R3null_point, 1, R3posz_vector);
  const R3Box box(0, 0, 0, 1, 1, 1);
  // Neither side has a rule: the question must not bounce between them.
  EXPECT_EXIT(circle.Intersects(box), aborted, "Not implemented");
  // Cast to R3Shape so the call takes the general route, where each side could hand the question
  // to the other.
  EXPECT_EXIT(box.Intersects(static_cast<const R3Shape&>(circle)), aborted, "Not implemented");
  EXPECT_EXIT(box.Distance(static_cast<const R3Shape&>(circle)), aborted, "Not implemented");
  EXPECT_EXIT(ellipse.Intersects(R3Span(R3null_point, R3Point(1, 1, 1))), aborted,
              "Not implemented");
  // Radii 1, 2 and 3 along the frame's axes. The plane-ellipsoid pair must abort through the free
  // function and through the member alike.
  const R3Ellipsoid ellipsoid(R3CoordSystem(R3null_point, R3xyz_triad), R3Vector(1, 2, 3));
  EXPECT_EXIT(R3Intersects(R3posxy_plane, ellipsoid, nullptr), aborted, "Not implemented");
  EXPECT_EXIT(ellipsoid.Intersects(R3posxy_plane), aborted, "Not implemented");
}

}  // namespace
