/*
 * Holds a solid ellipsoid as a frame plus three radii and derives its measures from them. The
 * volume comes from the product of the radii, the centroid is the centre, the box is built from
 * each axis scaled to its radius, and the bounding sphere uses the largest absolute radius. The
 * plane test is passed on to R3Intersects without asking for a result shape.
 */
#include "R3Ellipsoid.h"

#include <algorithm>
#include <cmath>

#include "R3Box.h"
#include "R3Isect.h"
#include "R3Sphere.h"
#include "RNBasics.h"

R3Ellipsoid::R3Ellipsoid(const R3CoordSystem& cs, const R3Vector& radii) : cs(cs), radii(radii) {}

bool R3Ellipsoid::IsConvex() const { return true; }

double R3Ellipsoid::Volume() const { return 4.0 / 3.0 * RN_PI * radii.x * radii.y * radii.z; }

R3Point R3Ellipsoid::Centroid() const { return cs.Origin(); }

// Along world axis i the ellipsoid reaches sqrt(sum over k of (r_k a_k[i])^2),
// a_k its unit axes.
R3Box R3Ellipsoid::BBox() const {
  R3Vector reach(0.0, 0.0, 0.0);
  for (int k = 0; k < 3; k++) {
    R3Vector axis = cs.Axes()[k];
    const double length = axis.Length();
    // A zero-length axis adds no reach and would otherwise cause a division by zero below.
    if (length == 0.0) continue;
    axis *= radii[k] / length;
    for (int i = 0; i < 3; i++) reach[i] += axis[i] * axis[i];
  }
  for (int i = 0; i < 3; i++) reach[i] = std::sqrt(reach[i]);
  return R3Box(cs.Origin() - reach, cs.Origin() + reach);
}

R3Sphere R3Ellipsoid::BSphere() const {
  return R3Sphere(cs.Origin(),
                  std::max({std::fabs(radii.x), std::fabs(radii.y), std::fabs(radii.z)}));
}

bool R3Ellipsoid::Intersects(const R3Plane& plane) const {
  return R3Intersects(plane, *this, nullptr);
}

int R3InitEllipsoid() { return 1; }
void R3StopEllipsoid() {}
