/*
 * Answers, for pairs of 3D primitives, whether they meet and, where asked, the kind of common set
 * with the hit point, normal and parameter, using RN_EPSILON as the tolerance throughout. Lines,
 * rays and spans become pieces (a start, a direction and a parameter range lo..hi), so one
 * routine, MeetPieces, handles every carrier pair, and ClipInTriangle narrows such a piece by a
 * triangle's edges. Harder cases are built from easier ones: triangle and circle tests first cross
 * the supporting plane and then check containment, the cone test reuses the ray-circle test for
 * its base, and the halfspace tests for cylinders and cones reduce to rim circles and the apex.
 * Out-parameters are written through Set, which skips null pointers, so callers pass only what
 * they need.
 */
#include "R3Isect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Contains.h"
#include "R3Cylinder.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Pieces.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Relate.h"
#include "R3Shape.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triangle.h"
#include "R3TriangleArray.h"
#include "R4Matrix.h"
#include "RNBasics.h"

namespace {

using r3pieces::kUnbounded;
using r3pieces::LinePiece;
using r3pieces::Piece;
using r3pieces::RayPiece;
using r3pieces::SpanPiece;

// Writes value through out only when out is non-null; every out-parameter in this file goes
// through it, so callers may pass nullptr for anything they do not need.
template <typename T>
void Set(T* out, const T& value) {
  if (out) *out = value;
}

// Inclusive range test widened by RN_EPSILON at both ends, so a crossing that lands a hair past a
// piece's end still counts.
bool Within(double t, double lo, double hi) { return t >= lo - RN_EPSILON && t <= hi + RN_EPSILON; }

// Where two pieces meet: a point (1), or for collinear pieces their common
// part, a point where they only touch (1), a span (4), a ray (3) or a line
// (2). The point is where the common part starts on a, ta and tb its
// parameters on a and b.
int MeetPieces(const Piece& a, const Piece& b, R3Point* point, double* ta, double* tb) {
  // The closest points a.At(s) and b.At(t) make r + s*a - t*b orthogonal to both directions,
  // giving c + s - d*t = 0 and t = f + d*s; the formulas treat both directions as unit vectors.
  // Example: a from (0,0,0) along x, b from (1,-1,0) along y: r = (-1,1,0), d = 0, c = -1, f = 1,
  // so s = 1, t = 1 and both points are (1,0,0).
  const R3Vector r = a.start - b.start;
  const double d = a.direction.Dot(b.direction);
  const double c = a.direction.Dot(r);
  const double f = b.direction.Dot(r);
  double s, t;
  int result = R3_POINT_INTERSECTION;
  // With unit directions d*d is 1 exactly when they are parallel, where 1 - d*d would be a zero
  // divisor.
  if (RNIsZero(d * d - 1.0)) {
    // Parallel but not collinear: b's direction crossed with the offset between the starts is
    // longer than the tolerance.
    if ((b.direction % r).Length() > RN_EPSILON) return R3_NO_INTERSECTION;
    // Collinear: b's parameter t sits at s = d*t - c on a.
    const double bFrom = d * (d > 0.0 ? b.lo : b.hi) - c;
    // When d is -1 the directions oppose, so b's hi end maps to the low end on a. Example: a spans
    // 0..4, b starts at a.At(3) running back with range 0..2; c = -3, bFrom = 1, bTo = 3, the
    // common part is s in 1..3, and t = d*(s + c) = 2 maps s = 1 back onto b.
    const double bTo = d * (d > 0.0 ? b.hi : b.lo) - c;
    const double lo = std::max(a.lo, bFrom);
    const double hi = std::min(a.hi, bTo);
    if (lo > hi + RN_EPSILON) return R3_NO_INTERSECTION;
    // Ends that std::isfinite rejects are unbounded: no finite end gives a line, one gives a ray
    // from the finite end, two give a span unless they coincide within the tolerance, which stays
    // a point.
    const bool loBounded = std::isfinite(lo), hiBounded = std::isfinite(hi);
    if (!loBounded && !hiBounded) {
      s = 0.0;
      result = R3_LINE_INTERSECTION;
    } else {
      s = loBounded ? lo : hi;
      if (!loBounded || !hiBounded)
        result = R3_RAY_INTERSECTION;
      else if (hi - lo > RN_EPSILON)
        result = R3_SPAN_INTERSECTION;
    }
    // Inverts s = d*t - c using d*d = 1.
    t = d * (s + c);
  } else {
    s = (d * f - c) / (1.0 - d * d);
    t = f + d * s;
    // The closest points of the two carriers must fall inside both ranges and then actually
    // coincide; skew carriers can pass the range test but fail the distance test.
    if (!Within(s, a.lo, a.hi) || !Within(t, b.lo, b.hi)) return R3_NO_INTERSECTION;
    if (R3Distance(a.At(s), b.At(t)) > RN_EPSILON) return R3_NO_INTERSECTION;
  }
  Set(point, a.At(s));
  Set(ta, s);
  Set(tb, t);
  return result;
}

// Crossing of the line p + u*t with the plane, when it is not parallel.
double CrossingT(const R3Plane& plane, const R3Point& p, const R3Vector& u) {
  // Solves SignedDistance(p) + t*(normal . u) = 0, so t is measured in units of u. Example: p at
  // signed distance 2 with normal . u = -0.5 gives t = 4. Callers rule out normal . u near zero
  // first.
  return -R3SignedDistance(plane, p) / plane.Normal().Dot(u);
}

// Clips the piece of a carrier in the triangle's plane by the triangle's three
// edge planes: nothing (0), a point (1) or a span (4) from its start.
int ClipInTriangle(const R3Triangle& triangle, Piece piece, R3Point* point, double* t) {
  // Each edge plane passes through the edge's end vertex, and non-negative signed distance counts
  // as inside. Along the piece the distance is s0 + ds*t, so positive ds raises lo to the crossing
  // and negative ds lowers hi.
  for (int k = 0; k < 3; k++) {
    const R3Point& from = triangle.Vertex(k)->Position();
    const R3Point& to = triangle.Vertex((k + 1) % 3)->Position();
    const R3Plane edge(to, triangle.Normal(), to - from);
    const double s0 = R3SignedDistance(edge, piece.start);
    const double ds = edge.Normal().Dot(piece.direction);
    // Parallel to this edge plane the distance stays s0 all along, so the piece is either wholly
    // outside or not narrowed by this edge.
    if (RNIsZero(ds)) {
      if (s0 < -RN_EPSILON) return R3_NO_INTERSECTION;
      continue;
    }
    const double crossing = -s0 / ds;
    if (ds > 0.0)
      piece.lo = std::max(piece.lo, crossing);
    else
      piece.hi = std::min(piece.hi, crossing);
    // A range emptied by any edge means the carrier misses the triangle; later edges can only
    // narrow it further.
    if (piece.lo > piece.hi + RN_EPSILON) return R3_NO_INTERSECTION;
  }
  Set(point, piece.At(piece.lo));
  Set(t, piece.lo);
  // A remaining range shorter than RN_EPSILON is reported as a single point at lo.
  return (piece.hi - piece.lo > RN_EPSILON) ? R3_SPAN_INTERSECTION : R3_POINT_INTERSECTION;
}

// Fills the three hit out-parameters together for the ray tests that report a normal.
void SetHit(R3Point* hitPoint, R3Vector* hitNormal, double* hitT, const R3Point& point,
            const R3Vector& normal, double t) {
  Set(hitPoint, point);
  Set(hitNormal, normal);
  Set(hitT, t);
}

}  // namespace

// The point tests pass their arguments to R3Contains in container-first order and return its
// result unchanged; the ray and span ones add the point's parameter from T.
int R3Intersects(const R3Point& point, const R3Point& other) { return R3Contains(point, other); }
int R3Intersects(const R3Point& point, const R3Line& line) { return R3Contains(line, point); }
int R3Intersects(const R3Point& point, const R3Ray& ray, double* hitT) {
  if (!R3Contains(ray, point)) return R3_NO_INTERSECTION;
  Set(hitT, ray.T(point));
  return R3_POINT_INTERSECTION;
}
int R3Intersects(const R3Point& point, const R3Span& span, double* hitT) {
  if (!R3Contains(span, point)) return R3_NO_INTERSECTION;
  Set(hitT, span.T(point));
  return R3_POINT_INTERSECTION;
}
int R3Intersects(const R3Point& point, const R3Plane& plane) { return R3Contains(plane, point); }
int R3Intersects(const R3Point& point, const R3Halfspace& halfspace) {
  return R3Contains(halfspace, point);
}
int R3Intersects(const R3Point& point, const R3Box& box) { return R3Contains(box, point); }
int R3Intersects(const R3Point& point, const R3Sphere& sphere) { return R3Contains(sphere, point); }

int R3Intersects(const R3Point& point, const R3Triangle& triangle) {
  return R3Contains(triangle, point);
}
int R3Intersects(const R3Point& point, const R3Cone& cone) { return R3Contains(cone, point); }
int R3Intersects(const R3Point& point, const R3Cylinder& cylinder) {
  return R3Contains(cylinder, point);
}

// Lines report no parameter of their own, so only the ray's or span's parameter reaches hitT;
// between two rays or spans both parameters are returned.
int R3Intersects(const R3Line& a, const R3Line& b, R3Point* hitPoint) {
  return MeetPieces(LinePiece(a), LinePiece(b), hitPoint, nullptr, nullptr);
}
int R3Intersects(const R3Line& line, const R3Ray& ray, R3Point* hitPoint, double* hitT) {
  return MeetPieces(LinePiece(line), RayPiece(ray), hitPoint, nullptr, hitT);
}
int R3Intersects(const R3Line& line, const R3Span& span, R3Point* hitPoint, double* hitT) {
  return MeetPieces(LinePiece(line), SpanPiece(span), hitPoint, nullptr, hitT);
}
int R3Intersects(const R3Ray& a, const R3Ray& b, R3Point* hitPoint, double* hitTa, double* hitTb) {
  return MeetPieces(RayPiece(a), RayPiece(b), hitPoint, hitTa, hitTb);
}
int R3Intersects(const R3Ray& ray, const R3Span& span, R3Point* hitPoint, double* hitTa,
                 double* hitTb) {
  return MeetPieces(RayPiece(ray), SpanPiece(span), hitPoint, hitTa, hitTb);
}
int R3Intersects(const R3Span& a, const R3Span& b, R3Point* hitPoint, double* hitTa,
                 double* hitTb) {
  return MeetPieces(SpanPiece(a), SpanPiece(b), hitPoint, hitTa, hitTb);
}

int R3Intersects(const R3Line& line, const R3Plane& plane, R3Point* hitPoint) {
  // A line parallel to the plane either lies in it, returning the whole line with its own point as
  // hitPoint, or misses it.
  if (RNIsZero(plane.Normal().Dot(line.Vector()))) {
    if (!R3Contains(plane, line.Point())) return R3_NO_INTERSECTION;
    Set(hitPoint, line.Point());
    return R3_LINE_INTERSECTION;
  }
  Set(hitPoint, line.Point() + line.Vector() * CrossingT(plane, line.Point(), line.Vector()));
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Line& line, const R3Halfspace& halfspace, R3Ray* hitRay) {
  const R3Plane& plane = halfspace.Plane();
  // The ray from the crossing takes whichever of the line's two directions has a positive dot with
  // the normal.
  const double heading = plane.Normal().Dot(line.Vector());
  if (RNIsZero(heading)) {
    if (!R3Contains(halfspace, line.Point())) return R3_NO_INTERSECTION;
    return R3_LINE_INTERSECTION;
  }
  const R3Point crossing =
      line.Point() + line.Vector() * CrossingT(plane, line.Point(), line.Vector());
  Set(hitRay, R3Ray(crossing, heading > 0.0 ? line.Vector() : -line.Vector(), 1));
  return R3_RAY_INTERSECTION;
}

int R3Intersects(const R3Line& line, const R3Box& box, R3Point* hitPoint) {
  // A point of the line inside the box is already a common point, so it is returned without
  // looking for an entry face.
  if (R3Contains(box, line.Point())) {
    Set(hitPoint, line.Point());
    return R3_SPAN_INTERSECTION;
  }
  if (box.IsEmpty()) return R3_NO_INTERSECTION;
  const R3Point& p = line.Point();
  const R3Vector& u = line.Vector();
  for (int axis = 0; axis < 3; axis++) {
    // The line enters through the min face of an axis when moving up it and the max face
    // otherwise; an axis along which it does not move has no crossing with its faces.
    if (RNIsZero(u[axis])) continue;
    const double face = (u[axis] > 0.0) ? box.Min()[axis] : box.Max()[axis];
    R3Point onFace = p + u * ((face - p[axis]) / u[axis]);
    // Snapping the coordinate onto the face removes rounding from the division, so R3Contains does
    // not reject a point lying just off the face.
    onFace[axis] = face;
    // The first axis whose entry face holds the crossing gives the reported point, and the result
    // is 4 whether the line passes through or grazes.
    if (R3Contains(box, onFace)) {
      Set(hitPoint, onFace);
      return R3_SPAN_INTERSECTION;
    }
  }
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Line& line, const R3Sphere& sphere, R3Point* hitPoint) {
  if (R3Contains(sphere, line.Point())) {
    Set(hitPoint, line.Point());
    return R3_SPAN_INTERSECTION;
  }
  // v . u is the parameter of the point nearest the center and v.v - b*b its squared distance from
  // the line, both for a unit direction. Example: line from the origin along x, center (5,0,0),
  // radius 2: b = 5, discriminant 4, hit at parameter 3, the point (3,0,0).
  const R3Vector v = sphere.Center() - line.Point();
  const double b = v.Dot(line.Vector());
  const double discriminant = sphere.Radius() * sphere.Radius() - (v.Dot(v) - b * b);
  if (discriminant < -RN_EPSILON) return R3_NO_INTERSECTION;
  // A tangent within the tolerance touches where the root would be 0.
  Set(hitPoint, line.Point() + line.Vector() * (b - std::sqrt(std::max(0.0, discriminant))));
  // A near-zero discriminant is a tangent, reported as a point; otherwise the line passes through
  // and the nearer crossing is returned.
  return RNIsZero(discriminant) ? R3_POINT_INTERSECTION : R3_SPAN_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Plane& plane, R3Point* hitPoint, double* hitT) {
  const double heading = plane.Normal().Dot(ray.Vector());
  // Moving along the normal the ray never hits; moving against it the crossing must also lie ahead
  // of the start.
  if (heading > RN_EPSILON) return R3_NO_INTERSECTION;
  if (heading < -RN_EPSILON) {
    const double t = CrossingT(plane, ray.Start(), ray.Vector());
    if (t < -RN_EPSILON) return R3_NO_INTERSECTION;
    Set(hitPoint, ray.Point(t));
    Set(hitT, t);
    return R3_POINT_INTERSECTION;
  }
  // Parallel: only a ray that starts in the plane runs along it, reported as a ray from its start.
  if (!R3Contains(plane, ray.Start())) return R3_NO_INTERSECTION;
  Set(hitPoint, ray.Start());
  Set(hitT, 0.0);
  return R3_RAY_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Halfspace& halfspace, R3Point* hitPoint, double* hitT) {
  const double heading = halfspace.Normal().Dot(ray.Vector());
  // From an inside start, a heading not against the normal keeps the ray inside for ever (3); a
  // heading against it makes the inside part a span from the start (4).
  if (R3Contains(halfspace, ray.Start())) {
    Set(hitPoint, ray.Start());
    Set(hitT, 0.0);
    // Running along the boundary the ray stays inside.
    return (heading >= -RN_EPSILON) ? R3_RAY_INTERSECTION : R3_SPAN_INTERSECTION;
  }
  // From outside, only a ray heading along the normal can reach the boundary.
  if (heading <= RN_EPSILON) return R3_NO_INTERSECTION;
  const double t = CrossingT(halfspace.Plane(), ray.Start(), ray.Vector());
  Set(hitPoint, ray.Point(t));
  Set(hitT, t);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Box& box, R3Point* hitPoint, R3Vector* hitNormal,
                 double* hitT) {
  if (box.IsEmpty()) return R3_NO_INTERSECTION;
  const R3Point& start = ray.Start();
  const R3Vector& u = ray.Vector();
  // A start inside the box is the hit at t = 0, and hitNormal receives the ray's own direction
  // rather than a face normal.
  if (R3Contains(box, start)) {
    Set(hitPoint, start);
    Set(hitNormal, u);
    Set(hitT, 0.0);
    return R3_SPAN_INTERSECTION;
  }
  for (int axis = 0; axis < 3; axis++) {
    if (RNIsZero(u[axis])) continue;
    const bool minFace = u[axis] > 0.0;
    const double face = minFace ? box.Min()[axis] : box.Max()[axis];
    // Example: start (-2,0.5,0.5), direction (1,0,0), box [0,1]^3: axis 0 uses the min face x = 0,
    // t = 2, the point (0,0.5,0.5) lies in the box and the normal is (-1,0,0).
    const double t = (face - start[axis]) / u[axis];
    // The entry face lies behind the start.
    if (t < 0.0) continue;
    R3Point onFace = ray.Point(t);
    onFace[axis] = face;
    if (!R3Contains(box, onFace)) continue;
    R3Vector normal = R3null_vector;
    // The normal points out of the box: -1 on the min face a ray enters when moving up the axis,
    // +1 on the max face.
    normal[axis] = minFace ? -1.0 : 1.0;
    Set(hitPoint, onFace);
    Set(hitNormal, normal);
    Set(hitT, t);
    return R3_SPAN_INTERSECTION;
  }
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Sphere& sphere, R3Point* hitPoint, R3Vector* hitNormal,
                 double* hitT) {
  // Inside the sphere the start is the hit at t = 0 and the ray's direction stands in for the
  // normal.
  if (R3Contains(sphere, ray.Start())) {
    Set(hitPoint, ray.Start());
    Set(hitNormal, ray.Vector());
    Set(hitT, 0.0);
    return R3_SPAN_INTERSECTION;
  }
  const R3Vector v = sphere.Center() - ray.Start();
  const double b = v.Dot(ray.Vector());
  // From outside, a sphere behind the start cannot be hit.
  if (b <= RN_EPSILON) return R3_NO_INTERSECTION;
  const double discriminant = sphere.Radius() * sphere.Radius() - (v.Dot(v) - b * b);
  if (discriminant < -RN_EPSILON) return R3_NO_INTERSECTION;
  // The smaller root is the entry point from outside; dividing the offset by the radius makes the
  // outward normal unit length.
  const double t = b - std::sqrt(std::max(0.0, discriminant));
  const R3Point point = ray.Point(t);
  Set(hitPoint, point);
  Set(hitNormal, (point - sphere.Center()) / sphere.Radius());
  Set(hitT, t);
  return RNIsZero(discriminant) ? R3_POINT_INTERSECTION : R3_SPAN_INTERSECTION;
}

int R3Intersects(const R3Span& span, const R3Plane& plane, R3Point* hitPoint, double* hitT) {
  // d0 and d1 are the ends' signed distances; hitT is a distance along the span from its start,
  // from 0 up to Length().
  const double d0 = R3SignedDistance(plane, span.Start());
  const double d1 = R3SignedDistance(plane, span.End());
  const double length = span.Length();
  if ((d0 > RN_EPSILON && d1 > RN_EPSILON) || (d0 < -RN_EPSILON && d1 < -RN_EPSILON))
    return R3_NO_INTERSECTION;
  // Both ends in the plane: the whole span lies in it, reported from its start.
  if (RNIsZero(d0) && RNIsZero(d1)) {
    Set(hitPoint, span.Start());
    Set(hitT, 0.0);
    return R3_SPAN_INTERSECTION;
  }
  double t;
  // Strictly opposite signs give the crossing by linear interpolation of distance. Example: d0 =
  // 2, d1 = -6, length 8: t = 2*8/8 = 2. Otherwise one end lies within tolerance of the plane and
  // that end is the hit.
  if ((d0 < 0.0 && d1 > 0.0) || (d0 > 0.0 && d1 < 0.0))
    t = d0 * length / (d0 - d1);
  else
    t = RNIsZero(d0) ? 0.0 : length;
  // At t equal to the length the exact end point is used rather than one recomputed from t.
  Set(hitPoint, (t == length) ? span.End() : span.Point(t));
  Set(hitT, t);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Span& span, const R3Halfspace& halfspace, R3Point* hitPoint,
                 double* hitT) {
  // A start inside the halfspace is the hit, and the result is 4 without checking whether the span
  // later leaves.
  if (R3Contains(halfspace, span.Start())) {
    Set(hitPoint, span.Start());
    Set(hitT, 0.0);
    return R3_SPAN_INTERSECTION;
  }
  const R3Vector direction = span.End() - span.Start();
  // direction is not unit length, so the parallel tolerance is scaled by the span's length; a span
  // not heading along the normal cannot reach the boundary from outside.
  if (halfspace.Normal().Dot(direction) <= RN_EPSILON * span.Length()) return R3_NO_INTERSECTION;
  const double t = CrossingT(halfspace.Plane(), span.Start(), direction);
  // t here is a fraction of the span, 0 at the start and 1 at the end, turned into a distance for
  // hitT. Example: length 4 and t = 0.25 give hitT 1.
  if (t > 1.0 + RN_EPSILON) return R3_NO_INTERSECTION;
  Set(hitPoint, span.Start() + direction * t);
  Set(hitT, t * span.Length());
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Span& span, const R3Shape& shape, R3Point* hitPoint, double* hitT) {
  R3Point point;
  double t = 0.0;
  // The shape's ray test runs on the span's ray; a hit farther than the span's length is dropped,
  // and every accepted hit returns 1 whatever kind the shape reported.
  if (!shape.Intersects(span.Ray(), &point, nullptr, &t)) return R3_NO_INTERSECTION;
  if (t > span.Length() + RN_EPSILON) return R3_NO_INTERSECTION;
  Set(hitPoint, point);
  Set(hitT, t);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Plane& a, const R3Plane& b, R3Line* hitLine) {
  if (R3Parallel(a, b)) {
    // Opposite normals describe the same plane with negated offsets.
    if (R3Distance(a, b) > 0.0) return R3_NO_INTERSECTION;
    return R3_PLANE_INTERSECTION;
  }
  // The common line runs along the cross product of the normals. Its point has coordinate i set to
  // zero, i being u's largest component, so the divisor u[i] is as far from zero as possible; the
  // other two coordinates come from Cramer's rule on n.x + D = 0 for both planes, whose 2x2
  // determinant is u[i].
  const R3Vector u = a.Normal() % b.Normal();
  const int i = u.MaxDimension();
  const int j = (i + 1) % 3, k = (i + 2) % 3;
  R3Point point = R3null_point;
  point[j] = (b.D() * a.Normal()[k] - a.D() * b.Normal()[k]) / u[i];
  point[k] = (a.D() * b.Normal()[j] - b.D() * a.Normal()[j]) / u[i];
  Set(hitLine, R3Line(point, u));
  return R3_LINE_INTERSECTION;
}

int R3Intersects(const R3Plane& a, const R3Plane& b, const R3Plane& c, R3Point* hitPoint) {
  const R3Vector& n1 = a.Normal();
  const R3Vector& n2 = b.Normal();
  const R3Vector& n3 = c.Normal();
  // The determinant of the three normals is zero when they do not span space; otherwise the point
  // solves n.x + D = 0 for all three by the cross-product form of Cramer's rule, x = -(D1 n2xn3 +
  // D2 n3xn1 + D3 n1xn2) / det.
  const double det = R4MatrixDet3(n1.x, n1.y, n1.z, n2.x, n2.y, n2.z, n3.x, n3.y, n3.z);
  if (RNIsZero(det)) {
    // With a singular determinant the result is 5 when b and c both lie in a, and 0 otherwise.
    if (R3Contains(a, b) && R3Contains(a, c)) return R3_PLANE_INTERSECTION;
    return R3_NO_INTERSECTION;
  }
  const R3Vector sum = (n2 % n3) * a.D() + (n3 % n1) * b.D() + (n1 % n2) * c.D();
  Set(hitPoint, (sum / -det).Point());
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Plane& plane, const R3Halfspace& halfspace) {
  // A non-parallel plane always crosses the halfspace's boundary; a parallel one meets the
  // halfspace exactly when its point lies inside.
  if (!R3Parallel(plane.Normal(), halfspace.Normal())) return R3_INTERSECTS;
  return R3Contains(halfspace, plane.Point());
}

int R3Intersects(const R3Plane& plane, const R3Box& box) {
  // The code treats Corner(octant) as the box corner farthest along the normal and ~octant & 7,
  // the octant with all three bits flipped, as the nearest. If even the farthest corner is below
  // the plane the box misses it; otherwise it meets it when the nearest corner is at or below.
  const int octant = plane.Normal().Octant();
  if (R3SignedDistance(plane, box.Corner(octant)) < 0.0) return R3_NO_INTERSECTION;
  if (R3SignedDistance(plane, box.Corner(~octant & 7)) <= 0.0) return R3_INTERSECTS;
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Plane& plane, const R3Sphere& sphere) {
  // s is the gap between the sphere's surface and the plane: above RN_EPSILON a miss, within it a
  // tangent point, below it a cut.
  const double s = R3Distance(sphere.Center(), plane) - sphere.Radius();
  if (s > RN_EPSILON) return R3_NO_INTERSECTION;
  return (s >= -RN_EPSILON) ? R3_POINT_INTERSECTION : R3_INTERSECTS;
}

int R3Intersects(const R3Halfspace& a, const R3Halfspace& b) {
  // When the vector test fails the result is R3_INTERSECTS; when it passes, the result is whether
  // a point of b's boundary plane lies in a.
  if (!R3Contains(a.Normal(), -b.Normal())) return R3_INTERSECTS;
  return R3Contains(a, b.Plane().Point());
}

int R3Intersects(const R3Halfspace& halfspace, const R3Box& box) {
  // Only the corner in the normal's octant is tested, the one the code treats as farthest along
  // the normal; if it is inside, the box reaches into the halfspace.
  if (R3Contains(halfspace, box.Corner(halfspace.Normal().Octant()))) return R3_INTERSECTS;
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Halfspace& halfspace, const R3Sphere& sphere) {
  // s is how far the sphere's farthest point along the normal lies past the boundary, as a signed
  // distance.
  const double s = R3SignedDistance(halfspace.Plane(), sphere.Center()) + sphere.Radius();
  if (s < -RN_EPSILON) return R3_NO_INTERSECTION;
  return (s <= RN_EPSILON) ? R3_POINT_INTERSECTION : R3_INTERSECTS;
}

int R3Intersects(const R3Sphere& a, const R3Sphere& b) {
  const double reach = a.Radius() + b.Radius();
  // Squared distances avoid a square root, so the tolerance applies to squared lengths. Example:
  // radii 1 and 2 with centers 3 apart give s = 9 - 9 = 0, a touching point.
  const double s = R3SquaredDistance(a.Center(), b.Center()) - reach * reach;
  if (s > RN_EPSILON) return R3_NO_INTERSECTION;
  return (s >= -RN_EPSILON) ? R3_POINT_INTERSECTION : R3_INTERSECTS;
}

int R3Intersects(const R3Box& box, const R3Sphere& sphere) {
  // Any box-sphere distance within tolerance returns 1, whether the two touch or overlap.
  return RNIsZero(R3Distance(box, sphere)) ? R3_POINT_INTERSECTION : R3_NO_INTERSECTION;
}

int R3Intersects(const R3Box& a, const R3Box& b, R3Box* overlap) {
  // Separating test per axis: the boxes miss when one's min lies beyond the other's max on any
  // axis, with the tolerance letting touching faces count.
  for (int axis = 0; axis < 3; axis++) {
    if (a.Min()[axis] > b.Max()[axis] + RN_EPSILON) return R3_NO_INTERSECTION;
    if (b.Min()[axis] > a.Max()[axis] + RN_EPSILON) return R3_NO_INTERSECTION;
  }
  if (overlap) {
    *overlap = a;
    overlap->Intersect(b);
  }
  return R3_INTERSECTS;
}

int R3Intersects(const R3Line& line, const R3Triangle& triangle, R3Point* hitPoint) {
  R3Point point;
  // A line crossing the plane gives a point, kept if it lies in the triangle; a line lying in the
  // plane is clipped by the edges and any remainder is reported as 4.
  switch (R3Intersects(line, triangle.Plane(), &point)) {
    case R3_POINT_INTERSECTION:
      if (!R3Contains(triangle, point)) return R3_NO_INTERSECTION;
      Set(hitPoint, point);
      return R3_POINT_INTERSECTION;
    case R3_LINE_INTERSECTION:
      if (!ClipInTriangle(triangle, LinePiece(line), hitPoint, nullptr)) return R3_NO_INTERSECTION;
      return R3_SPAN_INTERSECTION;
    default:
      return R3_NO_INTERSECTION;
  }
}

int R3Intersects(const R3Ray& ray, const R3Triangle& triangle, R3Point* hitPoint,
                 R3Vector* hitNormal, double* hitT) {
  R3Point point;
  double t;
  // Only a single crossing counts: a ray running in the plane comes back as 3 and is rejected, and
  // the one-sided plane test already rejects rays travelling along the normal.
  if (R3Intersects(ray, triangle.Plane(), &point, &t) != R3_POINT_INTERSECTION)
    return R3_NO_INTERSECTION;
  if (!R3Contains(triangle, point)) return R3_NO_INTERSECTION;
  SetHit(hitPoint, hitNormal, hitT, point, triangle.Normal(), t);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Span& span, const R3Triangle& triangle, R3Point* hitPoint, double* hitT) {
  R3Point point;
  double t;
  // A span lying in the plane is clipped by the edges and returns the clip's own kind, 1 or 4,
  // with hitT from the start of the clipped range.
  switch (R3Intersects(span, triangle.Plane(), &point, &t)) {
    case R3_POINT_INTERSECTION:
      if (!R3Contains(triangle, point)) return R3_NO_INTERSECTION;
      Set(hitPoint, point);
      Set(hitT, t);
      return R3_POINT_INTERSECTION;
    case R3_SPAN_INTERSECTION:
      return ClipInTriangle(triangle, SpanPiece(span), hitPoint, hitT);
    default:
      return R3_NO_INTERSECTION;
  }
}

int R3Intersects(const R3Triangle& triangle, const R3Halfspace& halfspace) {
  // An R3Splits result of 1 is taken as no overlap; every other value counts as meeting.
  return (R3Splits(halfspace.Plane(), triangle) == 1) ? R3_NO_INTERSECTION : R3_INTERSECTS;
}

int R3Intersects(const R3Triangle& triangle, const R3Box& box) {
  // Two cheap rejections come first: the triangle's bounding box and its plane must both meet the
  // box.
  if (!R3Intersects(triangle.Box(), box)) return R3_NO_INTERSECTION;
  if (!R3Intersects(triangle.Plane(), box)) return R3_NO_INTERSECTION;
  // Clip the triangle by the six faces (Sutherland-Hodgman); s > 0 outside.
  std::vector<R3Point> polygon = {triangle.Vertex(0)->Position(), triangle.Vertex(1)->Position(),
                                  triangle.Vertex(2)->Position()};
  std::vector<R3Point> clipped;
  for (int face = 0; face < 6; face++) {
    const int axis = face % 3;
    const bool maxFace = face >= 3;
    // outside(p) is positive beyond the face being clipped against, zero on it and negative
    // inside.
    auto outside = [&](const R3Point& p) {
      return maxFace ? p[axis] - box.Max()[axis] : box.Min()[axis] - p[axis];
    };
    clipped.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; i++) {
      const R3Point& a = polygon[i];
      const R3Point& b = polygon[(i + 1) % n];
      const double sa = outside(a), sb = outside(b);
      // Vertices on or inside the face are kept, and a crossing point is added only for strictly
      // opposite signs, so a vertex lying on the face is not added twice; a vertex on the face
      // whose neighbours are both outside survives alone.
      if (sa <= 0.0) clipped.push_back(a);
      if ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0))
        clipped.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    // swap reuses both buffers across the six faces; a polygon emptied by any face means no
    // overlap.
    polygon.swap(clipped);
    if (polygon.empty()) return R3_NO_INTERSECTION;
  }
  // The surviving vertex count gives the kind: one is a point, two a span, three or more an area.
  if (polygon.size() == 1) return R3_POINT_INTERSECTION;
  if (polygon.size() == 2) return R3_SPAN_INTERSECTION;
  return R3_AREA_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3TriangleArray& array, R3Point* hitPoint,
                 R3Vector* hitNormal, double* hitT) {
  // Rays that miss the array's bounding box skip every triangle test.
  if (!R3Intersects(ray, array.Box())) return R3_NO_INTERSECTION;
  bool hit = false;
  R3Point bestPoint;
  R3Vector bestNormal;
  double bestT = kUnbounded;
  for (int i = 0; i < array.NTriangles(); i++) {
    R3Point point;
    R3Vector normal;
    double t;
    // Strict t < bestT keeps the earliest triangle among hits at equal distance.
    if (R3Intersects(ray, *array.Triangle(i), &point, &normal, &t) && t < bestT) {
      hit = true;
      bestPoint = point;
      bestNormal = normal;
      bestT = t;
    }
  }
  if (!hit) return R3_NO_INTERSECTION;
  SetHit(hitPoint, hitNormal, hitT, bestPoint, bestNormal, bestT);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Circle& circle, R3Point* hitPoint, R3Vector* hitNormal,
                 double* hitT) {
  // A negative radius describes no disc.
  if (circle.Radius() < 0.0) return R3_NO_INTERSECTION;
  R3Point point;
  double t;
  switch (R3Intersects(ray, circle.Plane(), &point, &t)) {
    case R3_POINT_INTERSECTION:
      // The squared distance from the center is compared with the squared radius, so the tolerance
      // applies to squared lengths.
      if (R3SquaredDistance(point, circle.Center()) - circle.Radius() * circle.Radius() >
          RN_EPSILON)
        return R3_NO_INTERSECTION;
      SetHit(hitPoint, hitNormal, hitT, point, circle.Normal(), t);
      return R3_POINT_INTERSECTION;
    case R3_RAY_INTERSECTION:
      // In the circle's plane the disc is what the ball of its radius leaves.
      if (!R3Intersects(ray, R3Sphere(circle.Center(), circle.Radius()), &point, nullptr, &t))
        return R3_NO_INTERSECTION;
      // hitNormal is the circle's normal, not the sphere's, and the result is 4 because the ray
      // lies in the disc's plane.
      SetHit(hitPoint, hitNormal, hitT, point, circle.Normal(), t);
      return R3_SPAN_INTERSECTION;
    default:
      return R3_NO_INTERSECTION;
  }
}

int R3Intersects(const R3Ray& ray, const R3Cylinder& cylinder, R3Point* hitPoint,
                 R3Vector* hitNormal, double* hitT) {
  // A start inside the solid is reported as 1 at t = 0, with the ray's direction standing in for
  // the normal.
  if (R3Contains(cylinder, ray.Start())) {
    SetHit(hitPoint, hitNormal, hitT, ray.Start(), ray.Vector(), 0.0);
    return R3_POINT_INTERSECTION;
  }
  const R3Span& axis = cylinder.Axis();
  const R3Vector& a = axis.Vector();
  const R3Vector& u = ray.Vector();
  const double r = cylinder.Radius();
  const R3Vector w = ray.Start() - axis.Start();
  // The ray's parameters between the two cap planes ...
  double lo = 0.0, hi = kUnbounded;
  bool throughCap = false;
  // The code treats the axis vector as unit length: height is the start's position along the axis
  // (0 at the base plane, Length() at the other cap) and along is its change per unit t.
  const double along = u.Dot(a), height = w.Dot(a);
  // A ray that keeps its height must already lie between the two cap planes, or it never does.
  if (RNIsZero(along)) {
    if (height < -RN_EPSILON || height > axis.Length() + RN_EPSILON) return R3_NO_INTERSECTION;
  } else {
    // t0 and t1 are where the height reaches 0 and Length(); an entry later than the start means
    // the ray comes in through a cap.
    const double t0 = -height / along, t1 = (axis.Length() - height) / along;
    const double enter = std::min(t0, t1), leave = std::max(t0, t1);
    if (enter > lo) {
      lo = enter;
      throughCap = true;
    }
    hi = std::min(hi, leave);
  }
  // ... and within the radius of the axis.
  const R3Vector wAcross = w - a * height, uAcross = u - a * along;
  // Across the axis the squared distance is k2*t^2 + k1*t + k0 and must not exceed r*r; k2 near
  // zero means the ray runs parallel to the axis and must start within the radius.
  const double k2 = uAcross.Dot(uAcross), k1 = 2.0 * wAcross.Dot(uAcross);
  const double k0 = wAcross.Dot(wAcross) - r * r;
  if (k2 <= RN_EPSILON * RN_EPSILON) {
    if (k0 > RN_EPSILON) return R3_NO_INTERSECTION;
  } else {
    const double discriminant = k1 * k1 - 4.0 * k2 * k0;
    if (discriminant < 0.0) return R3_NO_INTERSECTION;
    const double root = std::sqrt(discriminant);
    const double enter = (-k1 - root) / (2.0 * k2), leave = (-k1 + root) / (2.0 * k2);
    // When the side entry comes later than the cap entry, the side is where the ray enters.
    if (enter > lo) {
      lo = enter;
      throughCap = false;
    }
    hi = std::min(hi, leave);
  }
  // The ray is inside both the slab and the infinite cylinder for t in lo..hi. Example: axis from
  // the origin along (0,0,1), length 2, radius 1; ray from (3,0,1) along (-1,0,0): height 1, k2 =
  // 1, k1 = -6, k0 = 8, roots 2 and 4, hit (1,0,1) with normal (1,0,0).
  if (lo > hi + RN_EPSILON) return R3_NO_INTERSECTION;
  const R3Point point = ray.Point(lo);
  // A cap normal opposes the ray's motion along the axis; a side normal is the point's offset from
  // the axis, divided by r to make it unit length.
  R3Vector normal = a * (along > 0.0 ? -1.0 : 1.0);
  if (!throughCap) {
    normal = (point - axis.Start()) - a * (point - axis.Start()).Dot(a);
    if (r > 0.0) normal /= r;
  }
  SetHit(hitPoint, hitNormal, hitT, point, normal, lo);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Ray& ray, const R3Cone& cone, R3Point* hitPoint, R3Vector* hitNormal,
                 double* hitT) {
  if (R3Contains(cone, ray.Start())) {
    SetHit(hitPoint, hitNormal, hitT, ray.Start(), ray.Vector(), 0.0);
    return R3_POINT_INTERSECTION;
  }
  const double length = cone.Axis().Length();
  // A zero-length axis leaves no slope to compute and no side surface.
  if (length <= RN_EPSILON) return R3_NO_INTERSECTION;
  // With the apex A and the axis a towards it, the side is the set of points
  // P with |P - A|^2 = (1 + k^2) ((P - A).a)^2, k = r/h the slope of the
  // radius against the distance from the apex.
  const R3Point& apex = cone.Apex();
  const R3Vector& a = cone.Axis().Vector();
  const R3Vector& u = ray.Vector();
  const double slope = cone.Radius() / length;
  const double m = 1.0 + slope * slope;
  const R3Vector d = ray.Start() - apex;
  const double da = d.Dot(a), ua = u.Dot(a);
  // Putting P = start + t*u into the side's equation gives k2*t^2 + k1*t + k0 = 0, with d the
  // start taken from the apex. Example: radius 1 and length 2 give slope 0.5 and m = 1.25; a side
  // point 2 below the apex and 1 off the axis has |P - A|^2 = 5 = 1.25 * 2^2.
  const double k2 = u.Dot(u) - m * ua * ua;
  const double k1 = 2.0 * (d.Dot(u) - m * da * ua);
  const double k0 = d.Dot(d) - m * da * da;
  double roots[2];
  int nroots = 0;
  // k2 near zero leaves a linear equation with at most one root; otherwise two roots come from the
  // discriminant, clamped to zero within the tolerance.
  if (RNIsZero(k2)) {
    if (!RNIsZero(k1)) roots[nroots++] = -k0 / k1;
  } else {
    const double discriminant = k1 * k1 - 4.0 * k2 * k0;
    if (discriminant >= -RN_EPSILON) {
      const double root = std::sqrt(std::max(0.0, discriminant));
      roots[nroots++] = (-k1 - root) / (2.0 * k2);
      roots[nroots++] = (-k1 + root) / (2.0 * k2);
    }
  }
  double best = kUnbounded;
  R3Vector bestNormal = R3null_vector;
  for (int i = 0; i < nroots; i++) {
    const double t = roots[i];
    // Roots behind the start, or no nearer than the best so far, are skipped.
    if (t < 0.0 || t >= best) continue;
    const R3Vector fromApex = ray.Point(t) - apex;
    // Below the apex (the other nappe lies above it) and above the base.
    const double depth = -fromApex.Dot(a);
    if (depth < -RN_EPSILON || depth > length + RN_EPSILON) continue;
    best = t;
    // Half the gradient of |Q|^2 - m (Q.a)^2 points away from the axis, the outward normal of the
    // side.
    bestNormal = fromApex - a * (m * fromApex.Dot(a));
  }
  // The base disc, from outside (its normal faces away from the apex).
  R3Point onBase;
  double tBase;
  // Only a single crossing of the base counts, which through the one-sided ray-circle test means a
  // ray coming from the side the base normal faces.
  if (R3Intersects(ray, cone.Base(), &onBase, nullptr, &tBase) == R3_POINT_INTERSECTION &&
      tBase < best) {
    best = tBase;
    bestNormal = cone.Base().Normal();
  }
  // best stays unbounded only when neither the side nor the base was hit.
  if (best == kUnbounded) return R3_NO_INTERSECTION;
  bestNormal.Normalize();
  SetHit(hitPoint, hitNormal, hitT, ray.Point(best), bestNormal, best);
  return R3_POINT_INTERSECTION;
}

int R3Intersects(const R3Halfspace& halfspace, const R3Circle& circle) {
  // reach is the radius times the sine of the angle between the normals, how far the circle
  // extends along the halfspace normal beyond its center. Example: radius 2 with normals at right
  // angles gives cosine 0 and reach 2; parallel normals give reach 0.
  const double cosine = halfspace.Normal().Dot(circle.Normal());
  const double reach =
      std::max(0.0, circle.Radius()) * std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
  if (R3SignedDistance(halfspace.Plane(), circle.Center()) + reach >= -RN_EPSILON)
    return R3_INTERSECTS;
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Halfspace& halfspace, const R3Cylinder& cylinder) {
  // Along any direction a cylinder's extreme points lie on a cap rim, so the two cap circles
  // decide.
  if (R3Intersects(halfspace, cylinder.Top()) || R3Intersects(halfspace, cylinder.Base()))
    return R3_INTERSECTS;
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Halfspace& halfspace, const R3Cone& cone) {
  // Along any direction a cone's extreme points lie at its apex or on its base rim, so those two
  // tests decide.
  if (R3Contains(halfspace, cone.Apex()) || R3Intersects(halfspace, cone.Base()))
    return R3_INTERSECTS;
  return R3_NO_INTERSECTION;
}

int R3Intersects(const R3Plane&, const R3Ellipsoid&, R3Ellipse*) { RNAbort("Not implemented"); }

// Each of these passes the primitive to the matching Intersects member of the shape; the two-shape
// form asks only the first shape.
int R3Intersects(const R3Point& point, const R3Shape& shape) { return shape.Intersects(point); }
int R3Intersects(const R3Line& line, const R3Shape& shape) { return shape.Intersects(line); }
int R3Intersects(const R3Ray& ray, const R3Shape& shape, R3Point* hitPoint, R3Vector* hitNormal,
                 double* hitT) {
  return shape.Intersects(ray, hitPoint, hitNormal, hitT);
}
int R3Intersects(const R3Plane& plane, const R3Shape& shape) { return shape.Intersects(plane); }
int R3Intersects(const R3Halfspace& halfspace, const R3Shape& shape) {
  return shape.Intersects(halfspace);
}
int R3Intersects(const R3Box& box, const R3Shape& shape) { return shape.Intersects(box); }
int R3Intersects(const R3Sphere& sphere, const R3Shape& shape) { return shape.Intersects(sphere); }
int R3Intersects(const R3Shape& a, const R3Shape& b) { return a.Intersects(b); }
