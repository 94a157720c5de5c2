#include "R3Ellipse.h"

#include <algorithm>
#include <cmath>

#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"
#include "RNSvd.h"

namespace {

const RNClassType& EllipseClassType() {
  static const RNClassType type("R3Ellipse");
  return type;
}
// Numbered at start-up like every class record.
const RNClassType& ellipse_class_type_at_startup = EllipseClassType();

// Distance in the plane from (x, y) to the filled ellipse with radii a, b >= 0.
double PlanarDistance(double x, double y, double a, double b) {
  x = std::fabs(x);
  y = std::fabs(y);
  // A flat ellipse is a segment along its remaining axis.
  if (a == 0.0 || b == 0.0) {
    const double dx = std::max(0.0, x - a);
    const double dy = std::max(0.0, y - b);
    return std::sqrt(dx * dx + dy * dy);
  }
  const double ex = x / a, ey = y / b;
  if (ex * ex + ey * ey <= 1.0) return 0.0;
  // The nearest boundary point is (a^2 x/(t + a^2), b^2 y/(t + b^2)) for the
  // root t > 0 of f(t) = (a x/(t + a^2))^2 + (b y/(t + b^2))^2 - 1, which falls
  // from f(0) > 0 and is <= 0 at t = max(a, b) |(x, y)|: bisect.
  const double a2 = a * a, b2 = b * b;
  auto f = [&](double t) {
    const double u = a * x / (t + a2), v = b * y / (t + b2);
    return u * u + v * v - 1.0;
  };
  double low = 0.0, high = std::max(a, b) * std::hypot(x, y);
  for (int i = 0; i < 200; i++) {
    const double mid = 0.5 * (low + high);
    if (mid <= low || mid >= high) break;
    if (f(mid) > 0.0)
      low = mid;
    else
      high = mid;
  }
  const double t = 0.5 * (low + high);
  return std::hypot(x - a2 * x / (t + a2), y - b2 * y / (t + b2));
}

// The map turns the coordinate axes into three perpendicular vectors of one
// length. The tolerance is relative: the map's own isotropy test compares
// squared lengths against a fixed epsilon, which passes small uneven scales,
// and it does not look at the angles, which passes shears.
bool IsSimilarity(const R3Transformation& transformation) {
  R3Vector images[3] = {R3posx_vector, R3posy_vector, R3posz_vector};
  for (R3Vector& image : images) transformation.Apply(image);
  const double length2 = images[0].Dot(images[0]);
  const double tolerance = 1e-9 * length2;
  for (int i = 0; i < 3; i++) {
    const R3Vector& next = images[(i + 1) % 3];
    if (std::fabs(images[i].Dot(next)) > tolerance) return false;
    if (i > 0 && std::fabs(images[i].Dot(images[i]) - length2) > tolerance) return false;
  }
  return true;
}

}  // namespace

R3Ellipse::R3Ellipse(const R3CoordSystem& cs, const R2Vector& radii) : cs(cs), radii(radii) {
  UpdateBBox();
}

int R3Ellipse::NDimensionsAlongAxis(int axis) const {
  return (axis >= 0 && axis < 2 && radii[axis] > 0.0) ? 1 : 0;
}

int R3Ellipse::NDimensions() const { return NDimensionsAlongAxis(0) + NDimensionsAlongAxis(1); }

bool R3Ellipse::IsPoint() const { return radii.x == 0.0 && radii.y == 0.0; }
// Flat along one axis: a segment.
bool R3Ellipse::IsLinear() const { return radii.x == 0.0 || radii.y == 0.0; }
bool R3Ellipse::IsPlanar() const { return true; }
bool R3Ellipse::IsConvex() const { return true; }
RNInterval R3Ellipse::NFacets() const { return RNInterval(1.0, 1.0); }
double R3Ellipse::Area() const { return RN_PI * radii.x * radii.y; }
R3Point R3Ellipse::Centroid() const { return cs.Origin(); }
const R3Shape& R3Ellipse::BShape() const { return bbox; }
R3Box R3Ellipse::BBox() const { return bbox; }

R3Sphere R3Ellipse::BSphere() const {
  return R3Sphere(cs.Origin(), (radii.x > radii.y) ? radii.x : radii.y);
}

void R3Ellipse::UpdateBBox() { bbox = BSphere().BBox(); }

void R3Ellipse::Transform(const R3Transformation& transformation) {
  if (IsSimilarity(transformation) || !StretchTransform(transformation)) {
    cs.Transform(transformation);
    radii *= transformation.ScaleFactor();
  }
  UpdateBBox();
}

// A map that stretches unevenly turns the two radii into conjugate half
// diameters of the new ellipse; their decomposition gives its axes and radii.
bool R3Ellipse::StretchTransform(const R3Transformation& transformation) {
  R3Vector halfAxes[2];
  for (int i = 0; i < 2; i++) {
    halfAxes[i] = cs.Axes()[i];
    halfAxes[i].Normalize();
    halfAxes[i] *= radii[i];
    transformation.Apply(halfAxes[i]);
  }
  const double columns[6] = {halfAxes[0].x, halfAxes[1].x, halfAxes[0].y,
                             halfAxes[1].y, halfAxes[0].z, halfAxes[1].z};
  double u[6], w[2], vt[4];
  RNSvdDecompose(3, 2, columns, u, w, vt);
  // A point stays a point: its axes are what the frame's transform gives.
  if (!(w[0] > 0.0)) return false;
  const R3Vector x(u[0], u[2], u[4]);
  R3Vector normal = cs.Axes()[2];
  transformation.ApplyInverseTranspose(normal);
  normal.Normalize();
  // A map that flattens the plane leaves no normal to carry.
  if (!normal.IsFinite() || !RNIsEqual(normal.Length(), 1.0, 1e-9) ||
      !RNIsZero(normal.Dot(x), 1e-9)) {
    normal = x % R3Vector(u[1], u[3], u[5]);
    normal.Normalize();
  }
  R3Point center = cs.Origin();
  transformation.Apply(center);
  cs = R3CoordSystem(center, R3Triad(x, normal % x, normal));
  radii = R2Vector(w[0], w[1]);
  return true;
}

int R3Ellipse::CLASS_ID() { return CLASS_TYPE().Id(); }
const char* R3Ellipse::CLASS_NAME() { return CLASS_TYPE().Name(); }
const RNClassType& R3Ellipse::CLASS_TYPE() { return EllipseClassType(); }
int R3Ellipse::ClassID() const { return CLASS_ID(); }
const char* R3Ellipse::ClassName() const { return CLASS_NAME(); }
const RNClassType& R3Ellipse::ClassType() const { return CLASS_TYPE(); }

double R3Ellipse::Distance(const R3Point& point) const {
  const R3Vector offset = point - cs.Origin();
  // Coordinates in the ellipse's frame; the axes need not be of unit length.
  double local[3];
  for (int i = 0; i < 3; i++) {
    const R3Vector& axis = cs.Axes()[i];
    const double length = axis.Length();
    local[i] = (length > 0.0) ? axis.Dot(offset) / length : 0.0;
  }
  const double across =
      PlanarDistance(local[0], local[1], std::max(0.0, radii.x), std::max(0.0, radii.y));
  return std::hypot(local[2], across);
}

double R3Ellipse::Distance(const R3Sphere& sphere) const {
  return std::max(0.0, Distance(sphere.Center()) - sphere.Radius());
}

void R3Ellipse::Flip() {
  const R3Triad& axes = cs.Axes();
  cs.SetAxes(R3Triad(axes[0], axes[1], -axes[2]));
}

void R3Ellipse::Empty() {
  cs = R3xyz_coordinate_system;
  radii = R2null_vector;
  bbox = R3null_box;
}

void R3Ellipse::Translate(const R3Vector& vector) {
  cs.Translate(vector);
  bbox.Translate(vector);
}

void R3Ellipse::Reposition(const R3Point& center) { Translate(center - cs.Origin()); }

void R3Ellipse::Resize(const R2Vector& radii) {
  this->radii = radii;
  UpdateBBox();
}

int R3InitEllipse() { return 1; }
void R3StopEllipse() {}
