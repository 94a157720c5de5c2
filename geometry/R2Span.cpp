/*
 * Stores a segment as a ray (start and direction) plus an end point and a length. Each change
 * rebuilds the ray and updates end and length together, so Start, End and Length agree. Clip takes
 * the signed distances of both endpoints from a line to choose which part to keep, and Crossing
 * finds the cut point by linear interpolation.
 */
#include "R2Span.h"

#include <algorithm>

#include "R2Box.h"
#include "R2Circle.h"
#include "R2Dist.h"
#include "RNBasics.h"

namespace {

// The span constructor's direction: unit unless the span is too short to
// divide by its length.
R2Vector SpanDirection(const R2Vector& difference, double length) {
  return (length > RN_EPSILON) ? difference / length : difference;
}

// Where the span from start (signed distance d1) to end (d2) meets the line.
R2Point Crossing(const R2Point& start, const R2Point& end, double d1, double d2) {
  // Example: start (0, 0) with d1 = -1 and end (4, 0) with d2 = 3 gives (-4, 0) / -4 = (1, 0),
  // where the distance passes zero.
  return R2null_point + ((end - R2null_point) * d1 - (start - R2null_point) * d2) / (d1 - d2);
}

}  // namespace

R2Span::R2Span(const R2Point& p1, const R2Point& p2)
    : ray(p1, SpanDirection(p2 - p1, (p2 - p1).Length()), 1), end(p2), length((p2 - p1).Length()) {}

R2Span::R2Span(double x1, double y1, double x2, double y2)
    : R2Span(R2Point(x1, y1), R2Point(x2, y2)) {}

R2Span::R2Span(const R2Point& point, const R2Vector& vector) : R2Span(point, point + vector) {}

R2Box R2Span::BBox() const {
  // Corners in order whichever way the span runs.
  const R2Point& start = Start();
  return R2Box(std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
               std::max(start.y, end.y));
}

R2Circle R2Span::BCircle() const { return R2Circle(Midpoint(), 0.5 * length); }

void R2Span::Translate(const R2Vector& vector) {
  // Passing normalized = 1 keeps the current direction exactly, whether it is unit length or a
  // short span's raw difference.
  ray = R2Ray(Start() + vector, Direction(), 1);
  end += vector;
}

void R2Span::Flip() {
  const R2Point start = Start();
  // The reversed direction is already unit length, or the raw difference for a short span, so it
  // is kept as it is.
  ray = R2Ray(end, -Direction(), 1);
  end = start;
}

void R2Span::Align(const R2Vector& vector) {
  // The line turns with the span, through its start.
  ray = R2Ray(Start(), vector, 0);
  // End is placed length units along the new unit direction, and length is then measured again
  // from the stored endpoints.
  end = Start() + Direction() * length;
  length = R2Distance(Start(), end);
}

void R2Span::Reset(const R2Point& p1, const R2Point& p2) {
  ray = R2Ray(p1, p2);
  end = p2;
  length = R2Distance(p1, p2);
}

void R2Span::Reposition(int k, const R2Point& point) {
  if (k != 0)
    Reset(Start(), point);
  else
    Reset(point, end);
}

void R2Span::Transform(const R2Transformation& transformation) {
  end.Transform(transformation);
  ray.Transform(transformation);
  // Length is measured again because the transformation may scale distances.
  length = R2Distance(Start(), end);
}

void R2Span::InverseTransform(const R2Transformation& transformation) {
  end.InverseTransform(transformation);
  ray.InverseTransform(transformation);
  length = R2Distance(Start(), end);
}

void R2Span::Mirror(const R2Line& mirror) {
  // Length is left as it is, because a reflection keeps distances.
  ray.Mirror(mirror);
  end.Mirror(mirror);
}

void R2Span::Project(const R2Line& line) {
  length *= std::fabs(Direction().Dot(line.Direction()));
  ray.Project(line);
}

int R2Span::Clip(const R2Line& line) {
  const R2Point start = Start();
  const double d1 = R2SignedDistance(line, start);
  const double d2 = R2SignedDistance(line, end);
  // When the start is behind the line, nothing is kept if the end is behind too, only the end if
  // it lies on the line, and otherwise the part from the crossing to the end.
  if (RNIsNegative(d1)) {
    if (RNIsNegative(d2)) {
      Reset(start, start);
      return 0;
    }
    if (RNIsZero(d2)) {
      Reset(end, end);
      return 1;
    }
    Reset(Crossing(start, end, d1, d2), end);
    return 4;
  }
  // When the start lies on the line and the end is behind it, only the start survives.
  if (RNIsZero(d1) && RNIsNegative(d2)) {
    Reset(start, start);
    return 1;
  }
  // When both ends are on the positive side or on the line, the span is left unchanged.
  if (RNIsPositive(d1) && RNIsNegative(d2)) Reset(start, Crossing(start, end, d1, d2));
  return 4;
}

int R2InitSpan() { return 1; }
void R2StopSpan() {}
