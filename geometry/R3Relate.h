#ifndef R3_RELATE_H
#define R3_RELATE_H

#include "R3Line.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Vector.h"

class R3Box;
class R3Triangle;

// Relations between 3D directions, carriers and boxes. Lines, rays and spans
// carry unit directions, planes unit normals; comparisons use RN_EPSILON.

// Parallel: the directions (normals for two planes) agree componentwise within
// the tolerance, one of them possibly negated. A direction is parallel to a
// plane when it is perpendicular to the plane's normal.
bool R3Parallel(const R3Vector& a, const R3Vector& b);
bool R3Parallel(const R3Vector& a, const R3Line& b);
bool R3Parallel(const R3Vector& a, const R3Ray& b);
bool R3Parallel(const R3Vector& a, const R3Span& b);
bool R3Parallel(const R3Line& a, const R3Line& b);
bool R3Parallel(const R3Line& a, const R3Ray& b);
bool R3Parallel(const R3Line& a, const R3Span& b);
bool R3Parallel(const R3Ray& a, const R3Ray& b);
bool R3Parallel(const R3Ray& a, const R3Span& b);
bool R3Parallel(const R3Span& a, const R3Span& b);
bool R3Parallel(const R3Plane& a, const R3Plane& b);
bool R3Parallel(const R3Vector& a, const R3Plane& b);
bool R3Parallel(const R3Line& a, const R3Plane& b);
bool R3Parallel(const R3Ray& a, const R3Plane& b);
bool R3Parallel(const R3Span& a, const R3Plane& b);

// Perpendicular: |u1 . u2| within the tolerance; a direction is perpendicular
// to a plane when it is parallel to the plane's normal.
bool R3Perpendicular(const R3Vector& a, const R3Vector& b);
bool R3Perpendicular(const R3Vector& a, const R3Line& b);
bool R3Perpendicular(const R3Vector& a, const R3Ray& b);
bool R3Perpendicular(const R3Vector& a, const R3Span& b);
bool R3Perpendicular(const R3Line& a, const R3Line& b);
bool R3Perpendicular(const R3Line& a, const R3Ray& b);
bool R3Perpendicular(const R3Line& a, const R3Span& b);
bool R3Perpendicular(const R3Ray& a, const R3Ray& b);
bool R3Perpendicular(const R3Ray& a, const R3Span& b);
bool R3Perpendicular(const R3Span& a, const R3Span& b);
bool R3Perpendicular(const R3Plane& a, const R3Plane& b);
bool R3Perpendicular(const R3Vector& a, const R3Plane& b);
bool R3Perpendicular(const R3Line& a, const R3Plane& b);
bool R3Perpendicular(const R3Ray& a, const R3Plane& b);
bool R3Perpendicular(const R3Span& a, const R3Plane& b);

// The angle between two directions in [0, pi]; 0 when either is (nearly) zero.
double R3InteriorAngle(const R3Vector& a, const R3Vector& b);
double R3InteriorAngle(const R3Vector& a, const R3Line& b);
double R3InteriorAngle(const R3Vector& a, const R3Ray& b);
double R3InteriorAngle(const R3Vector& a, const R3Span& b);
// pi/2 minus the angle to the plane's normal.
double R3InteriorAngle(const R3Vector& a, const R3Plane& b);

// The point at t when p1 sits at a and p2 at b: p1 at a, p2 at b, p1 when a
// and b coincide, else the linear blend.
R3Point R3Interpolate(const R3Point& p1, const R3Point& p2, double a, double b, double t);

// Side mask of the span's ends or the triangle's vertices: 1 when one lies
// below the plane (beyond the tolerance), 2 when one lies above; 0 when all
// lie on it.
int R3Splits(const R3Plane& plane, const R3Span& span);
int R3Splits(const R3Plane& plane, const R3Triangle& triangle);
// Splits the span at the plane into the parts below and above (where given):
// 3 when it crosses, 1 when it lies below, else 2 with the whole span above
// (a span on the plane counts as above).
int R3Splits(const R3Plane& plane, const R3Span& span, R3Span* below, R3Span* above);

// The boxes meet and some face of one lies on the opposite face of the other.
bool R3Abuts(const R3Box& a, const R3Box& b);

#endif
