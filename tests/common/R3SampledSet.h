#ifndef R3_SAMPLED_SET_H
#define R3_SAMPLED_SET_H

// Brute-force oracles for the 3D relation tests: every set is a map from the
// unit cube of a few parameters onto its points, and distances, extremes and
// containment are found by sampling those parameters densely and then
// zooming in on the best sample. Nothing here calls the relation functions
// under test.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Point.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triangle.h"
#include "R3Vector.h"

// How far the samples of unbounded sets reach from their base point.
inline constexpr double kSampledReach = 50.0;

struct SampledSet {
  int dims;
  std::function<R3Point(const double* u)> at;
  // About how far a point moves for a unit change of one parameter, so that
  // the search steps the same distance in space along every parameter.
  double scale = 1.0;
};

namespace sampled_detail {

// Two unit vectors perpendicular to the unit vector n and to each other.
inline void PlaneBasis(const R3Vector& n, R3Vector* e1, R3Vector* e2) {
  const R3Vector helper = (std::fabs(n.x) < 0.6) ? R3Vector(1, 0, 0) : R3Vector(0, 1, 0);
  *e1 = n % helper;
  e1->Normalize();
  *e2 = n % *e1;
}

// The unit square (u, v) onto the unit disc, continuously: squares of the
// square pulled in radially.
inline void DiscMap(double u, double v, double* x, double* y) {
  *x = 2.0 * u - 1.0;
  *y = 2.0 * v - 1.0;
  const double length = std::hypot(*x, *y);
  if (length > 1.0) {
    *x /= length;
    *y /= length;
  }
}

inline R3Vector Unit(R3Vector v) {
  v.Normalize();
  return v;
}

}  // namespace sampled_detail

inline SampledSet SampledPoint(const R3Point& p) {
  return {0, [p](const double*) { return p; }, 1.0};
}
inline SampledSet SampledLine(const R3Line& line) {
  return {1,
          [line](const double* u) {
            return line.Point() + line.Vector() * ((2.0 * u[0] - 1.0) * kSampledReach);
          },
          2.0 * kSampledReach};
}
inline SampledSet SampledRay(const R3Ray& ray) {
  return {1, [ray](const double* u) { return ray.Start() + ray.Vector() * (u[0] * kSampledReach); },
          kSampledReach};
}
inline SampledSet SampledSpan(const R3Span& span) {
  const R3Point a = span.Start(), b = span.End();
  return {1, [a, b](const double* u) { return a + (b - a) * u[0]; },
          std::max(1e-9, (b - a).Length())};
}
inline SampledSet SampledPlane(const R3Plane& plane) {
  const R3Vector n = sampled_detail::Unit(plane.Normal());
  R3Vector e1, e2;
  sampled_detail::PlaneBasis(n, &e1, &e2);
  const R3Point origin = plane.Point();
  return {2,
          [=](const double* u) {
            return origin + e1 * ((2.0 * u[0] - 1.0) * kSampledReach) +
                   e2 * ((2.0 * u[1] - 1.0) * kSampledReach);
          },
          2.0 * kSampledReach};
}
inline SampledSet SampledHalfspace(const R3Halfspace& halfspace) {
  const SampledSet boundary = SampledPlane(halfspace.Plane());
  const R3Vector n = sampled_detail::Unit(halfspace.Normal());
  return {3, [=](const double* u) { return boundary.at(u) + n * (u[2] * kSampledReach); },
          2.0 * kSampledReach};
}
inline SampledSet SampledBox(const R3Box& box) {
  const R3Point lo = box.Min(), hi = box.Max();
  return {3,
          [lo, hi](const double* u) {
            return R3Point(lo.x + (hi.x - lo.x) * u[0], lo.y + (hi.y - lo.y) * u[1],
                           lo.z + (hi.z - lo.z) * u[2]);
          },
          std::max(1e-9, (hi - lo).Length())};
}
// The solid ball.
inline SampledSet SampledSphere(const R3Sphere& sphere) {
  const R3Point c = sphere.Center();
  const double r = sphere.Radius();
  return {3,
          [c, r](const double* u) {
            R3Vector v(2.0 * u[0] - 1.0, 2.0 * u[1] - 1.0, 2.0 * u[2] - 1.0);
            const double length = v.Length();
            if (length > 1.0) v /= length;
            return c + v * r;
          },
          std::max(1e-9, 2.0 * r)};
}
inline SampledSet SampledTriangle(const R3Point& p0, const R3Point& p1, const R3Point& p2) {
  return {2,
          [=](const double* u) {
            double a = u[0], b = u[1];
            if (a + b > 1.0) {
              a = 1.0 - a;
              b = 1.0 - b;
            }
            return p0 + (p1 - p0) * a + (p2 - p0) * b;
          },
          std::max({1e-9, (p1 - p0).Length(), (p2 - p0).Length()})};
}
inline SampledSet SampledTriangle(const R3Triangle& triangle) {
  return SampledTriangle(triangle.Vertex(0)->Position(), triangle.Vertex(1)->Position(),
                         triangle.Vertex(2)->Position());
}
// The filled disc.
inline SampledSet SampledCircle(const R3Circle& circle) {
  R3Vector e1, e2;
  sampled_detail::PlaneBasis(sampled_detail::Unit(circle.Normal()), &e1, &e2);
  const R3Point c = circle.Center();
  const double r = circle.Radius();
  return {2,
          [=](const double* u) {
            double x, y;
            sampled_detail::DiscMap(u[0], u[1], &x, &y);
            return c + e1 * (x * r) + e2 * (y * r);
          },
          std::max(1e-9, 2.0 * r)};
}
// Solids of revolution about a span: the radius at a fraction h of the way.
inline SampledSet SampledRevolution(const R3Point& base, const R3Point& end,
                                    std::function<double(double)> radius, double maxRadius) {
  const R3Vector axis = end - base;
  R3Vector e1, e2;
  sampled_detail::PlaneBasis(sampled_detail::Unit(axis), &e1, &e2);
  return {3,
          [=](const double* u) {
            double x, y;
            sampled_detail::DiscMap(u[1], u[2], &x, &y);
            const double r = radius(u[0]);
            return base + axis * u[0] + e1 * (x * r) + e2 * (y * r);
          },
          std::max({1e-9, axis.Length(), 2.0 * maxRadius})};
}
inline SampledSet SampledCone(const R3Cone& cone) {
  const double r = cone.Radius();
  return SampledRevolution(
      cone.Axis().Start(), cone.Apex(), [r](double h) { return (1 - h) * r; }, r);
}
inline SampledSet SampledCylinder(const R3Cylinder& cylinder) {
  const double r = cylinder.Radius();
  return SampledRevolution(
      cylinder.Axis().Start(), cylinder.Axis().End(), [r](double) { return r; }, r);
}

// The smallest value of f over the joint parameters of the sets: dense
// random samples, then a search box around the best, the same size in space
// along every parameter, that grows while it finds better points and shrinks
// while it does not. Suited to the convex problems of these tests.
inline double SampledMinimum(const std::vector<SampledSet>& sets,
                             const std::function<double(const std::vector<R3Point>&)>& f,
                             std::mt19937& random) {
  int dims = 0;
  std::vector<double> scales;
  for (const SampledSet& set : sets) {
    dims += set.dims;
    for (int d = 0; d < set.dims; d++) scales.push_back(set.scale);
  }
  std::vector<R3Point> points(sets.size());
  auto evaluate = [&](const std::vector<double>& u) {
    int offset = 0;
    for (size_t i = 0; i < sets.size(); i++) {
      points[i] = sets[i].at(u.data() + offset);
      offset += sets[i].dims;
    }
    return f(points);
  };
  std::vector<double> u(dims, 0.5);
  if (dims == 0) return evaluate(u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Several starts guard against a poor first pick.
  std::vector<std::pair<double, std::vector<double>>> starts;
  for (int i = 0; i < 2000 * dims; i++) {
    for (double& x : u) x = unit(random);
    // Corners and faces of the parameter cube carry ends and edges.
    if (i % 4 == 0)
      for (double& x : u) x = std::round(x);
    starts.push_back({evaluate(u), u});
  }
  std::sort(starts.begin(), starts.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  double overall = std::numeric_limits<double>::infinity();
  for (int s = 0; s < 4; s++) {
    std::vector<double> best = starts[s].second;
    double bestValue = starts[s].first;
    // Passes with a fresh window leave a box that shrank too early.
    for (int pass = 0; pass < 3; pass++) {
      double window = 1.0;
      for (int round = 0; round < 20000 && window > 1e-11; round++) {
        bool improved = false;
        for (int k = 0; k < 4 * dims; k++) {
          for (int d = 0; d < dims; d++) {
            const double step = std::min(0.5, window / scales[d]);
            u[d] = std::clamp(best[d] + step * (2.0 * unit(random) - 1.0), 0.0, 1.0);
          }
          const double value = evaluate(u);
          if (value < bestValue) {
            bestValue = value;
            best = u;
            improved = true;
          }
        }
        window *= improved ? 1.3 : 0.8;
      }
    }
    overall = std::min(overall, bestValue);
  }
  return overall;
}

inline double SampledDistance(const SampledSet& a, const SampledSet& b, std::mt19937& random) {
  return SampledMinimum(
      {a, b}, [](const std::vector<R3Point>& p) { return (p[0] - p[1]).Length(); }, random);
}

// The largest value of distanceFromA over the points of b: 0 when a set a
// holds b, with distanceFromA that set's distance from a point.
inline double SampledExcess(const SampledSet& b,
                            const std::function<double(const R3Point&)>& distanceFromA,
                            std::mt19937& random) {
  return -SampledMinimum(
      {b}, [&](const std::vector<R3Point>& p) { return -distanceFromA(p[0]); }, random);
}

#endif
