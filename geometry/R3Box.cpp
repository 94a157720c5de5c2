/*
 * An axis-aligned 3D box stored as its minimum and maximum corners, with queries for extent,
 * corners and sub-boxes, growth by union and shrinkage by intersection. The box is empty when its
 * minimum exceeds its maximum on any axis. R3null_box is empty with its corners at the float
 * limits reversed, so a union into it yields the other operand. Distance, containment and
 * intersection tests are handed to free functions, and the class's type record is created once at
 * start-up.
 */
#include "R3Box.h"

#include <algorithm>

#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Line.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"

namespace {

// A function-local static is built on first call, so any static initialiser asking for the type
// finds it constructed.
const RNClassType& BoxClassType() {
  static const RNClassType type("R3Box");
  return type;
}
// Numbered at start-up like every class record.
const RNClassType& box_class_type_at_startup = BoxClassType();

// The largest finite float value, held as a double.
constexpr double kFloatMax = 3.4028234663852886e38;

}  // namespace

const R3Box R3zero_box(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
const R3Box R3unit_box(-1.0, -1.0, -1.0, 1.0, 1.0, 1.0);
// Infinity as the library starts with it, whatever it is later set to.
const R3Box R3infinite_box(-1e6, -1e6, -1e6, 1e6, 1e6, 1e6);
// Min above max on every axis makes this box empty, and a Union then takes the operand's
// coordinates: the null box with point (1,2,3) gives min = max = (1,2,3).
const R3Box R3null_box(kFloatMax, kFloatMax, kFloatMax, -kFloatMax, -kFloatMax, -kFloatMax);

bool R3Box::IsEmpty() const {
  return minpt.x > maxpt.x || minpt.y > maxpt.y || minpt.z > maxpt.z;
}

bool R3Box::IsFinite() const { return !IsEmpty() && minpt.IsFinite() && maxpt.IsFinite(); }

int R3Box::NDimensions() const {
  // Counts the axes with positive extent: a flat square gives 2, a single point 0, an empty box
  // -1.
  if (IsEmpty()) return -1;
  return (maxpt.x > minpt.x) + (maxpt.y > minpt.y) + (maxpt.z > minpt.z);
}

int R3Box::NDimensionsAlongAxis(int dim) const { return (maxpt[dim] > minpt[dim]) ? 1 : 0; }

// The first argument plays no part; the count covers the two axes other than dim, e.g. dim 2
// checks x and y.
int R3Box::NDimensionsAlongSide(int, int dim) const {
  const int a = (dim + 1) % 3, b = (dim + 2) % 3;
  return (maxpt[a] > minpt[a]) + (maxpt[b] > minpt[b]);
}

int R3Box::LongestAxis() const {
  const R3Vector d = maxpt - minpt;
  // On a tie y beats x and z beats both: extents (2,2,1) give 1, (1,1,1) give 2.
  if (d.x > d.y && d.x > d.z) return 0;
  if (d.y >= d.x && d.y > d.z) return 1;
  return 2;
}

int R3Box::ShortestAxis() const {
  const R3Vector d = maxpt - minpt;
  // Ties go to the higher axis: extents (1,1,2) give 1, (1,1,1) give 2.
  if (d.y > d.x && d.z > d.x) return 0;
  if (d.z > d.y) return 1;
  return 2;
}

double R3Box::LongestAxisLength() const {
  const R3Vector d = maxpt - minpt;
  return std::max({d.x, d.y, d.z});
}

double R3Box::ShortestAxisLength() const {
  const R3Vector d = maxpt - minpt;
  return std::min({d.x, d.y, d.z});
}

double R3Box::DiagonalLength() const { return (maxpt - minpt).Length(); }

R3Point R3Box::Corner(int octant) const {
  // Bit 4 chooses x, bit 2 y and bit 1 z, each set bit taking the max side: octant 5 gives (max.x,
  // min.y, max.z).
  if (octant < 0 || octant > 7) RNAbort("Invalid octant for box corner");
  return Corner(octant & 4, octant & 2, octant & 1);
}

R3Point R3Box::Corner(int xdir, int ydir, int zdir) const {
  return R3Point(xdir ? maxpt.x : minpt.x, ydir ? maxpt.y : minpt.y, zdir ? maxpt.z : minpt.z);
}

R3Box R3Box::Octant(int xdir, int ydir, int zdir) const {
  const R3Point c = Centroid();
  const int dirs[3] = {xdir, ydir, zdir};
  R3Box octant = *this;
  for (int i = 0; i < 3; i++) {
    // Direction 1 keeps the upper half along that axis; any other value keeps the lower half.
    if (dirs[i] == 1)
      octant.minpt[i] = c[i];
    else
      octant.maxpt[i] = c[i];
  }
  return octant;
}

R3Box R3Box::Side(int dir, int dim) const {
  R3Box side = *this;
  // dir 0 flattens the box onto its lower face along dim and dir 1 onto its upper face; any other
  // dir returns the whole box.
  if (dir == 0)
    side.maxpt[dim] = minpt[dim];
  else if (dir == 1)
    side.minpt[dim] = maxpt[dim];
  return side;
}

R3Point R3Box::ClosestPoint(const R3Point& point) const {
  R3Point closest = point;
  // Not std::clamp: an empty box has min > max, which clamp does not allow.
  for (int i = 0; i < 3; i++) {
    // A point already inside is returned unchanged; outside, each coordinate moves to the nearer
    // face independently.
    if (closest[i] < minpt[i])
      closest[i] = minpt[i];
    else if (closest[i] > maxpt[i])
      closest[i] = maxpt[i];
  }
  return closest;
}

// Exact equality, so a box of tiny but nonzero size is not a point.
bool R3Box::IsPoint() const { return minpt == maxpt; }
// An empty box reports -1 dimensions, so it also counts as linear and planar.
bool R3Box::IsLinear() const { return NDimensions() <= 1; }
bool R3Box::IsPlanar() const { return NDimensions() <= 2; }
bool R3Box::IsConvex() const { return true; }
bool R3Box::IsSolid() const { return true; }
RNInterval R3Box::NFacets() const { return RNInterval(6.0, 6.0); }

// Sum of the six face areas: extents (1,2,3) give 2 × (2 + 3 + 6) = 22; a flat box keeps the area
// of its two faces.
double R3Box::Area() const {
  const R3Vector d = maxpt - minpt;
  return 2.0 * (d.x * d.y + d.x * d.z + d.y * d.z);
}

// Zero when any extent is zero.
double R3Box::Volume() const {
  const R3Vector d = maxpt - minpt;
  return d.x * d.y * d.z;
}

R3Point R3Box::Centroid() const {
  return R3Point(0.5 * (minpt.x + maxpt.x), 0.5 * (minpt.y + maxpt.y), 0.5 * (minpt.z + maxpt.z));
}

const R3Shape& R3Box::BShape() const { return *this; }
R3Box R3Box::BBox() const { return *this; }
// Half the diagonal reaches every corner from the centre, so the sphere encloses the box.
R3Sphere R3Box::BSphere() const { return R3Sphere(Centroid(), 0.5 * DiagonalLength()); }

int R3Box::CLASS_ID() { return CLASS_TYPE().Id(); }
const char* R3Box::CLASS_NAME() { return CLASS_TYPE().Name(); }
const RNClassType& R3Box::CLASS_TYPE() { return BoxClassType(); }
int R3Box::ClassID() const { return CLASS_ID(); }
const char* R3Box::ClassName() const { return CLASS_NAME(); }
const RNClassType& R3Box::ClassType() const { return CLASS_TYPE(); }

// Copies the empty null box, ready to grow by Union.
void R3Box::Empty() { *this = R3null_box; }

void R3Box::Inflate(double factor) {
  // An empty box stays empty rather than being inflated about a meaningless centre.
  if (IsEmpty()) return;
  const R3Point c = Centroid();
  const R3Vector d = maxpt - c;
  // Each half-extent is scaled about the centre: [0,2] with factor 3 becomes [-2,4].
  Reset(c - d * factor, c + d * factor);
}

void R3Box::Translate(const R3Vector& vector) {
  minpt += vector;
  maxpt += vector;
}

void R3Box::Union(const R3Point& point) {
  for (int i = 0; i < 3; i++) {
    // No emptiness test is needed, since min and max against an empty box's reversed corners yield
    // the point.
    minpt[i] = std::min(minpt[i], point[i]);
    maxpt[i] = std::max(maxpt[i], point[i]);
  }
}

void R3Box::Union(const R3Box& box) {
  for (int i = 0; i < 3; i++) {
    minpt[i] = std::min(minpt[i], box.minpt[i]);
    maxpt[i] = std::max(maxpt[i], box.maxpt[i]);
  }
}

void R3Box::Union(const R3Sphere& sphere) { Union(sphere.BBox()); }

void R3Box::Intersect(const R3Box& box) {
  // Disjoint boxes end with min above max and so test empty: [0,1] and [2,3] on x give min 2 and
  // max 1.
  for (int i = 0; i < 3; i++) {
    minpt[i] = std::max(minpt[i], box.minpt[i]);
    maxpt[i] = std::min(maxpt[i], box.maxpt[i]);
  }
}

void R3Box::Reset(const R3Point& min, const R3Point& max) {
  minpt = min;
  maxpt = max;
}

void R3Box::Transform(const R3Transformation& transformation) {
  // An empty box's corners are not points of it, so the box is left as it is.
  if (IsEmpty()) return;
  // The axis-aligned bounds of the eight transformed corners.
  R3Box bounds = R3null_box;
  // For rotations the result is larger than the turned box: a unit cube turned 45 degrees about z
  // spans √2 in x and in y.
  for (int octant = 0; octant < 8; octant++) {
    R3Point corner = Corner(octant);
    transformation.Apply(corner);
    bounds.Union(corner);
  }
  *this = bounds;
}

// Relations: each member hands the pair to its free function.
double R3Box::Distance(const R3Point& point) const { return R3Distance(point, *this); }
double R3Box::Distance(const R3Line& line) const { return R3Distance(line, *this); }
double R3Box::Distance(const R3Ray& ray) const { return R3Distance(ray, *this); }
double R3Box::Distance(const R3Span& span) const { return R3Distance(span, *this); }
double R3Box::Distance(const R3Plane& plane) const { return R3Distance(plane, *this); }
double R3Box::Distance(const R3Halfspace& halfspace) const { return R3Distance(halfspace, *this); }
double R3Box::Distance(const R3Box& box) const { return R3Distance(box, *this); }
// The sphere and general-shape forms pass the box first, the others second; each call uses
// whichever free overload takes that order.
double R3Box::Distance(const R3Sphere& sphere) const { return R3Distance(*this, sphere); }
double R3Box::Distance(const R3Shape& shape) const { return R3Distance(*this, shape); }
double R3Box::SignedDistance(const R3Plane& plane) const { return R3SignedDistance(plane, *this); }
// Contains passes this box first, asking whether it holds the argument.
bool R3Box::Contains(const R3Point& point) const { return R3Contains(*this, point); }
bool R3Box::Contains(const R3Line& line) const { return R3Contains(*this, line); }
bool R3Box::Contains(const R3Ray& ray) const { return R3Contains(*this, ray); }
bool R3Box::Contains(const R3Span& span) const { return R3Contains(*this, span); }
bool R3Box::Contains(const R3Plane& plane) const { return R3Contains(*this, plane); }
bool R3Box::Contains(const R3Halfspace& halfspace) const { return R3Contains(*this, halfspace); }
bool R3Box::Contains(const R3Box& box) const { return R3Contains(*this, box); }
bool R3Box::Contains(const R3Sphere& sphere) const { return R3Contains(*this, sphere); }
bool R3Box::Contains(const R3Shape& shape) const { return R3Contains(*this, shape); }
// Inside passes this box second, asking whether the argument holds the box.
bool R3Box::Inside(const R3Point& point) const { return R3Contains(point, *this); }
bool R3Box::Inside(const R3Line& line) const { return R3Contains(line, *this); }
bool R3Box::Inside(const R3Ray& ray) const { return R3Contains(ray, *this); }
bool R3Box::Inside(const R3Span& span) const { return R3Contains(span, *this); }
bool R3Box::Inside(const R3Plane& plane) const { return R3Contains(plane, *this); }
bool R3Box::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Box::Inside(const R3Box& box) const { return R3Contains(box, *this); }
bool R3Box::Inside(const R3Sphere& sphere) const { return R3Contains(sphere, *this); }
bool R3Box::Inside(const R3Shape& shape) const { return R3Contains(shape, *this); }
bool R3Box::Intersects(const R3Point& point) const { return R3Intersects(point, *this); }
bool R3Box::Intersects(const R3Line& line) const { return R3Intersects(line, *this); }
bool R3Box::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                       double* hitT) const {
  // The hit outputs are passed through unchanged.
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Box::Intersects(const R3Span& span) const {
  // The cast selects the general-shape overload, with null for both outputs.
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
bool R3Box::Intersects(const R3Plane& plane) const { return R3Intersects(plane, *this); }
bool R3Box::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(halfspace, *this);
}
bool R3Box::Intersects(const R3Box& box) const { return R3Intersects(box, *this); }
bool R3Box::Intersects(const R3Sphere& sphere) const { return R3Intersects(*this, sphere); }
bool R3Box::Intersects(const R3Shape& shape) const { return R3Intersects(*this, shape); }

// Start-up hook with no state; it always reports 1.
int R3InitBox() { return 1; }
void R3StopBox() {}
