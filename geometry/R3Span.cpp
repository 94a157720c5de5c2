/*
 * Builds and edits spans stored as a start ray, an end point and a cached length. Constructors
 * divide the difference by its length only above RN_EPSILON. Reset, Reposition and the transforms
 * rebuild the ray and measure the length again, and Clip cuts at a plane crossing through Blend.
 */
#include "R3Span.h"

#include "R3Box.h"
#include "R3Distance.h"
#include "R3Plane.h"
#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"

namespace {

// The direction of a span of the given length: unit when the span is longer
// than the tolerance, else the raw difference.
R3Vector SpanDirection(const R3Vector& difference, double length) {
  // Example: a difference (3,4,0) of length 5 gives (0.6,0.8,0); at or below the tolerance nothing
  // is divided, so a zero span never divides by zero.
  return (length > RN_EPSILON) ? difference / length : difference;
}

// (a*wa + b*wb) / (wa + wb) for the weights of a plane crossing.
R3Point Blend(const R3Point& a, double wa, const R3Point& b, double wb) {
  // For a crossing, the weights are the opposite ends' plane distances: a start at -1 and an end
  // at 3 give (start*3 + end*1)/4, a quarter of the way along.
  return R3null_point + ((a - R3null_point) * wa + (b - R3null_point) * wb) / (wa + wb);
}

}  // namespace

const R3Span R3null_span(R3null_point, R3null_point);

R3Span::R3Span(const R3Point& a, const R3Point& b)
    : ray(a, SpanDirection(b - a, (b - a).Length()), 1), end(b), length((b - a).Length()) {}

R3Span::R3Span(double x1, double y1, double z1, double x2, double y2, double z2)
    : R3Span(R3Point(x1, y1, z1), R3Point(x2, y2, z2)) {}

R3Span::R3Span(const R3Point& a, const R3Vector& v)
    : ray(a, SpanDirection(v, v.Length()), 1), end(a + v), length(v.Length()) {}

R3Point R3Span::Midpoint() const { return (Start() + end) * 0.5; }

R3Point R3Span::Point(double t) const { return Start() + Vector() * t; }

double R3Span::T(const R3Point& p) const {
  if (length == 0.0) return 0.0;
  return (p - Start()).Dot(Vector());
}

R3Box R3Span::BBox() const {
  R3Box box(Start(), Start());
  box.Union(end);
  return box;
}

R3Sphere R3Span::BSphere() const { return R3Sphere(Midpoint(), 0.5 * length); }

void R3Span::Reset(const R3Point& a, const R3Point& b) {
  ray = R3Ray(a, b);
  end = b;
  length = R3Distance(a, b);
}

void R3Span::Translate(const R3Vector& v) {
  ray = R3Ray(Start() + v, Vector(), 1);
  end += v;
}

void R3Span::Flip() {
  const R3Point start = Start();
  ray = R3Ray(end, -Vector(), 1);
  end = start;
}

void R3Span::Align(const R3Vector& v) {
  // A zero direction would put the end on the start while the length stays.
  if (v.Length() == 0.0) {
    RNWarning("Span aligned with a zero vector");
    return;
  }
  ray = R3Ray(Start(), v);
  end = Start() + Vector() * length;
}

void R3Span::Reposition(int k, const R3Point& p) {
  if (k != 0) {
    end = p;
    ray = R3Ray(Start(), end);
  } else {
    ray = R3Ray(p, end);
  }
  length = R3Distance(Start(), end);
}

void R3Span::Transform(const R3Transformation& t) {
  // Both ends are mapped and the length is measured again, since the map may scale.
  t.Apply(end);
  ray.Transform(t);
  length = R3Distance(Start(), end);
}

void R3Span::InverseTransform(const R3Transformation& t) {
  t.ApplyInverse(end);
  ray.InverseTransform(t);
  length = R3Distance(Start(), end);
}

int R3Span::Clip(const R3Plane& plane) {
  const R3Point start = Start();
  const double d0 = R3SignedDistance(plane, start);
  const double d1 = R3SignedDistance(plane, end);
  // Start below the plane: nothing remains (0), the part from the crossing to the end remains (4),
  // or only the end lying on the plane remains (1).
  if (d0 < -RN_EPSILON) {
    if (d1 < -RN_EPSILON) {
      Reset(start, start);
      return 0;
    }
    if (d1 > RN_EPSILON) {
      Reset(Blend(start, d1, end, -d0), end);
      return 4;
    }
    Reset(end, end);
    return 1;
  }
  // Start on the plane within tolerance: an end below leaves only the start (1); otherwise the
  // span is kept whole (4).
  if (d0 <= RN_EPSILON) {
    if (d1 < -RN_EPSILON) {
      Reset(start, start);
      return 1;
    }
    return 4;
  }
  // Start above: only an end below is cut back to the crossing.
  if (d1 < -RN_EPSILON) Reset(start, Blend(end, d0, start, -d1));
  return 4;
}

int R3InitSpan() { return 1; }
void R3StopSpan() {}
