/*
 * Computes distances between 2D primitives by reducing each pair to point tests. Side gives a
 * point's signed offset along a line's normal. AxisGap and Combine handle boxes one axis at a
 * time. Curved shapes subtract radii from centre distances, and Clamped holds the result at 0. Ray
 * and span tests first pick the nearest feature, an end or the interior, by projecting onto the
 * direction. Pairs without an implementation end the process through RNAbort.
 */
#include "R2Dist.h"

#include <algorithm>
#include <cmath>

#include "R2Arc.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Halfspace.h"
#include "R2Line.h"
#include "R2Ray.h"
#include "R2Span.h"
#include "RNBasics.h"

namespace {

// Overlap makes the raw gap negative; it is reported as touching, 0.
double Clamped(double value) { return std::max(0.0, value); }

// normal . p + c: the signed distance along the line's normal.
double Side(const R2Line& line, const R2Point& point) {
  // For normal (0, 1) and c = -2, the point (5, 3) gives 3 - 2 = 1.
  return line.Normal().Dot(point - R2null_point) + line.C();
}

// Gaps per axis combined into one distance.
double Combine(double dx, double dy) {
  // When one gap is 0 the other is returned exactly, with no square root. Gaps 3 and 0 give 3;
  // gaps 3 and 4 give 5.
  if (dy == 0.0) return dx;
  if (dx == 0.0) return dy;
  return std::sqrt(dx * dx + dy * dy);
}

// The gap from a to b along one axis, 0 where they overlap.
double AxisGap(double amin, double amax, double bmin, double bmax) {
  // Differences that RNIsPositive does not accept count as overlap. a [5, 6] against b [1, 3]
  // gives 5 - 3 = 2.
  if (RNIsPositive(amin - bmax)) return amin - bmax;
  if (RNIsPositive(bmin - amax)) return bmin - amax;
  return 0.0;
}

// Whether the angle lies on the arc's counter-clockwise sweep.
bool AngleOnArc(double angle, const R2Arc& arc) {
  // The offset from the start is reduced into [0, 2 pi), so stops beyond 2 pi still compare
  // correctly. Start 3pi/2, stop 5pi/2 and angle 0 give offset pi/2; then 2 pi <= 5pi/2, so the
  // angle is on the arc.
  double offset = std::fmod(angle - arc.StartAngle(), RN_TWO_PI);
  if (offset < 0.0) offset += RN_TWO_PI;
  return arc.StartAngle() + offset <= arc.StopAngle();
}

}  // namespace

double R2SquaredDistance(const R2Point& a, const R2Point& b) {
  const R2Vector v = a - b;
  return v.Dot(v);
}

double R2Distance(const R2Point& a, const R2Point& b) { return (a - b).Length(); }

double R2Distance(const R2Point& point, const R2Line& line) { return std::fabs(Side(line, point)); }

double R2SignedDistance(const R2Line& line, const R2Point& point) { return Side(line, point); }

double R2Distance(const R2Point& point, const R2Halfspace& halfspace) {
  const double d = Side(halfspace.Line(), point);
  // Points on the normal's side are inside the halfspace and give 0; d = -3 gives 3.
  return RNIsNegative(d) ? -d : 0.0;
}

double R2Distance(const R2Point& point, const R2Ray& ray) {
  const R2Vector v = point - ray.Start();
  // A ray without a direction is its start point.
  if (RNIsZero(ray.Direction().Dot(ray.Direction()))) return v.Length();
  // A point behind the start is nearest to the start. Otherwise its foot lies on the ray, and the
  // line distance applies.
  if (RNIsNegative(v.Dot(ray.Direction()))) return v.Length();
  return std::fabs(Side(ray.Line(), point));
}

double R2Distance(const R2Point& point, const R2Span& span) {
  // A span this short has no unit normal to measure along: it is its start.
  if (span.Length() <= RN_EPSILON) return R2Distance(point, span.Start());
  // A projection before the start picks the start, and one past the end picks the end. Otherwise
  // the perpendicular distance to the span's line applies.
  if (RNIsNegative((point - span.Start()).Dot(span.Direction())))
    return R2Distance(point, span.Start());
  if (RNIsPositive((point - span.End()).Dot(span.Direction())))
    return R2Distance(point, span.End());
  return std::fabs(Side(span.Line(), point));
}

double R2Distance(const R2Point& point, const R2Box& box) {
  // A point is a zero-width interval on each axis, so AxisGap measures how far outside the box it
  // lies. Point (4, 1) and box [0, 2] x [0, 2] give gaps 2 and 0, so the distance is 2.
  return Combine(AxisGap(point.x, point.x, box.Min().x, box.Max().x),
                 AxisGap(point.y, point.y, box.Min().y, box.Max().y));
}

double R2Distance(const R2Point& point, const R2Circle& circle) {
  // A point inside the disc gives 0 rather than a negative depth.
  return Clamped(R2Distance(point, circle.Center()) - circle.Radius());
}

double R2Distance(const R2Point& point, const R2Arc& arc) {
  const R2Vector v = point - arc.Center();
  // Within the arc's sweep the nearest point lies on the arc; behind it or in
  // its gap it is one of the ends. The centre sees the whole circle.
  if (v == R2null_vector || AngleOnArc(std::atan2(v.y, v.x), arc))
    return std::fabs(v.Length() - arc.Radius());
  return std::min(R2Distance(point, arc.Point(arc.StartAngle())),
                  R2Distance(point, arc.Point(arc.StopAngle())));
}

double R2Distance(const R2Box& a, const R2Box& b) {
  // [0, 1] x [0, 1] and [4, 5] x [5, 6] give gaps 3 and 4, so the distance is 5.
  return Combine(AxisGap(a.Min().x, a.Max().x, b.Min().x, b.Max().x),
                 AxisGap(a.Min().y, a.Max().y, b.Min().y, b.Max().y));
}

double R2Distance(const R2Box& box, const R2Circle& circle) {
  return Clamped(R2Distance(circle.Center(), box) - circle.Radius());
}

double R2Distance(const R2Line& line, const R2Circle& circle) {
  return Clamped(std::fabs(Side(line, circle.Center())) - circle.Radius());
}

double R2Distance(const R2Halfspace& halfspace, const R2Circle& circle) {
  const double d = Side(halfspace.Line(), circle.Center());
  // A centre on the negative side lies outside the halfspace, and the gap is its depth there less
  // the radius. A centre on the other side gives 0 for any nonnegative radius.
  if (RNIsNegative(d)) return Clamped(-d - circle.Radius());
  return Clamped(-circle.Radius());
}

double R2Distance(const R2Ray& ray, const R2Circle& circle) {
  return Clamped(R2Distance(circle.Center(), ray) - circle.Radius());
}

double R2Distance(const R2Span& span, const R2Circle& circle) {
  return Clamped(R2Distance(circle.Center(), span) - circle.Radius());
}

double R2Distance(const R2Circle& a, const R2Circle& b) {
  // b's radius is subtracted and clamped before a's, so a centre inside b yields 0. Centres 10
  // apart with radii 2 and 3 give 10 - 3 - 2 = 5.
  return Clamped(Clamped(R2Distance(a.Center(), b.Center()) - b.Radius()) - a.Radius());
}

double R2SignedDistance(const R2Line& line, const R2Circle& circle) {
  const double d = Side(line, circle.Center());
  // The sign follows the centre's side, and a disc crossing the line gives 0. d = 5 with radius 2
  // gives 3; d = -1 with radius 2 gives 0.
  if (d > 0.0) return std::max(0.0, d - circle.Radius());
  if (d < 0.0) return std::min(0.0, d + circle.Radius());
  return 0.0;
}

double R2SignedDistance(const R2Line& line, const R2Span& span) {
  const double d1 = Side(line, span.Start());
  const double d2 = Side(line, span.End());
  // Both ends strictly on one side give the nearer end's signed value. Ends on opposite sides, or
  // on the line, give 0.
  if (RNIsPositive(d1) && RNIsPositive(d2)) return std::min(d1, d2);
  if (RNIsNegative(d1) && RNIsNegative(d2)) return std::max(d1, d2);
  return 0.0;
}

double R2Distance(const R2Line& line, const R2Span& span) {
  return std::fabs(R2SignedDistance(line, span));
}

double R2Distance(const R2Span& span, const R2Halfspace& halfspace) {
  const double d1 = Side(halfspace.Line(), span.Start());
  const double d2 = Side(halfspace.Line(), span.End());
  // There is a gap only when both ends lie on the negative side, and it is the nearer end's depth.
  if (RNIsNegative(d1) && RNIsNegative(d2)) return std::min(-d1, -d2);
  return 0.0;
}

double R2SignedDistance(const R2Line& line, const R2Box& box) {
  // The normal's Quadrant is used as a corner index, and ~highest & 3 flips both bits to the
  // opposite corner. If that corner is not on the negative side, its value is returned. Otherwise
  // a negative value at the highest corner is returned, and anything else gives 0.
  const int highest = line.Normal().Quadrant();
  const double d = Side(line, box.Corner(~highest & 3));
  if (!RNIsNegative(d)) return d;
  const double top = Side(line, box.Corner(highest));
  return RNIsNegative(top) ? top : 0.0;
}

double R2SignedDistance(const R2Line& a, const R2Line& b) {
  // Parallel when the directions agree or oppose, measured as unit vectors so
  // that lines made from coefficients count too; then any point of b serves.
  const double lengths = a.Direction().Length() * b.Direction().Length();
  if (lengths == 0.0) return 0.0;
  const double t = a.Direction().Dot(b.Direction()) / lengths;
  if (RNIsZero(t - 1.0) || RNIsZero(t + 1.0)) return Side(a, b.Point());
  return 0.0;
}

double R2Distance(const R2Halfspace&, const R2Box&) { RNAbort("Not implemented"); }
double R2Distance(const R2Halfspace&, const R2Halfspace&) { RNAbort("Not implemented"); }
double R2Distance(const R2Span&, const R2Box&) { RNAbort("Not implemented"); }
double R2Distance(const R2Span&, const R2Span&) { RNAbort("Not implemented"); }
double R2Distance(const R2Ray&, const R2Box&) { RNAbort("Not implemented"); }
double R2Distance(const R2Ray&, const R2Span&) { RNAbort("Not implemented"); }
double R2Distance(const R2Ray&, const R2Ray&) { RNAbort("Not implemented"); }
double R2Distance(const R2Ray&, const R2Halfspace&) { RNAbort("Not implemented"); }
double R2Distance(const R2Line&, const R2Box&) { RNAbort("Not implemented"); }
double R2Distance(const R2Line&, const R2Halfspace&) { RNAbort("Not implemented"); }
double R2Distance(const R2Line&, const R2Ray&) { RNAbort("Not implemented"); }
double R2Distance(const R2Line&, const R2Line&) { RNAbort("Not implemented"); }
double R2SignedDistance(const R2Line&, const R2Halfspace&) { RNAbort("Not implemented"); }
double R2SignedDistance(const R2Line&, const R2Ray&) { RNAbort("Not implemented"); }

int R2InitDistance() { return 1; }
void R2StopDistance() {}
