#include "R3Circle.h"

#include <algorithm>
#include <cmath>

#include "R3Box.h"
#include "R3Contains.h"
#include "R3Isect.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"

namespace {

const RNClassType& CircleClassType() {
  static const RNClassType type("R3Circle");
  return type;
}
// Numbered at start-up like every class record.
const RNClassType& circle_class_type_at_startup = CircleClassType();

}  // namespace

const R3Circle R3null_circle(R3null_point, -1.0, R3null_vector);
const R3Circle R3zero_circle(R3null_point, 0.0, R3posz_vector);
const R3Circle R3unit_circle(R3null_point, 1.0, R3posz_vector);
// Infinity as the library starts with it, whatever it is later set to.
const R3Circle R3infinite_circle(R3null_point, 1e6, R3posz_vector);

double R3circle_angles[R3circle_npoints];
R3Point R3circle_points[R3circle_npoints];
R2Point R3circle_texcoords[R3circle_npoints];

// Filled before main, so that no circle is ever drawn from empty tables.
static const int circle_tables_filled = R3InitCircle();

R3Circle::R3Circle(const R3Point& center, double radius, const R3Vector& normal)
    : center(center), radius(radius), plane(center, normal) {}

R3Circle::R3Circle(const R3Point& p1, const R3Point& p2, const R3Point& p3) : plane(p1, p2, p3) {
  RNAbort("Not Implemented");
}

bool R3Circle::IsPoint() const { return radius == 0.0; }
bool R3Circle::IsLinear() const { return IsPoint(); }
bool R3Circle::IsPlanar() const { return true; }
bool R3Circle::IsConvex() const { return true; }
RNInterval R3Circle::NFacets() const { return RNInterval(1.0, 1.0); }
double R3Circle::Length() const { return RN_TWO_PI * radius; }
double R3Circle::Area() const { return RN_PI * radius * radius; }
R3Point R3Circle::Centroid() const { return center; }
const R3Shape& R3Circle::BShape() const { return *this; }

// The sphere's box, whatever way the circle faces.
R3Box R3Circle::BBox() const {
  return R3Box(center.x - radius, center.y - radius, center.z - radius, center.x + radius,
               center.y + radius, center.z + radius);
}

R3Sphere R3Circle::BSphere() const { return R3Sphere(center, radius); }

R3Box R3Circle::TightBBox() const {
  if (radius < 0.0) return R3null_box;
  R3Vector normal = plane.Normal();
  const double normalLength = normal.Length();
  if (normalLength == 0.0) return BBox();
  normal /= normalLength;
  // Along axis i the disc reaches r times the sine of the axis' angle to the normal.
  R3Vector reach;
  for (int i = 0; i < 3; i++)
    reach[i] = radius * std::sqrt(std::max(0.0, 1.0 - normal[i] * normal[i]));
  return R3Box(center - reach, center + reach);
}

void R3Circle::Transform(const R3Transformation& transformation) {
  transformation.Apply(center);
  plane.Transform(transformation);
  // An anisotropic map would make an ellipse.
  if (!transformation.IsIsotropic()) RNWarning("Circle transformed by anisotropic transformation");
  radius *= transformation.ScaleFactor();
}

int R3Circle::CLASS_ID() { return CLASS_TYPE().Id(); }
const char* R3Circle::CLASS_NAME() { return CLASS_TYPE().Name(); }
const RNClassType& R3Circle::CLASS_TYPE() { return CircleClassType(); }
int R3Circle::ClassID() const { return CLASS_ID(); }
const char* R3Circle::ClassName() const { return CLASS_NAME(); }
const RNClassType& R3Circle::ClassType() const { return CLASS_TYPE(); }

double R3Circle::Distance(const R3Point& point) const {
  if (radius < 0.0) return RN_INFINITY;
  const R3Vector offset = point - center;
  const double normalLength = plane.Normal().Length();
  // Without a plane the circle is known only as far as its sphere.
  if (normalLength == 0.0) return std::max(0.0, offset.Length() - radius);
  // Split the offset into its height above the plane and its part in the plane.
  const R3Vector normal = plane.Normal() / normalLength;
  const double height = normal.Dot(offset);
  const double across = (offset - normal * height).Length();
  const double outside = std::max(0.0, across - radius);
  return std::sqrt(height * height + outside * outside);
}

double R3Circle::Distance(const R3Sphere& sphere) const {
  return std::max(0.0, Distance(sphere.Center()) - sphere.Radius());
}

void R3Circle::Flip() { plane.Flip(); }

void R3Circle::Reposition(const R3Point& center) {
  this->center = center;
  plane.Reposition(center);
}

void R3Circle::Translate(const R3Vector& vector) {
  center += vector;
  plane.Translate(vector);
}

void R3Circle::Align(const R3Vector& normal) { plane.Reset(center, normal); }

void R3Circle::Resize(double radius) { this->radius = radius; }

void R3Circle::Reset(const R3Point& center, double radius, const R3Vector& normal) {
  this->center = center;
  this->radius = radius;
  plane.Reset(center, normal);
}

int R3InitCircle() {
  for (int i = 0; i < R3circle_npoints; i++) {
    const double angle = i * RN_TWO_PI * 0.03125;
    R3circle_angles[i] = angle;
    R3circle_points[i] = R3Point(std::cos(angle), std::sin(angle), 0.0);
    R3circle_texcoords[i] =
        R2Point((R3circle_points[i].x + 1.0) * 0.5, (R3circle_points[i].y + 1.0) * 0.5);
  }
  return 1;
}

void R3StopCircle() {}

// Relations answered by the free relation functions.
bool R3Circle::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Circle::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                          double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Circle::Intersects(const R3Span& span) const {
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
bool R3Circle::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(halfspace, *this);
}
