#ifndef R3_DISTANCE_H
#define R3_DISTANCE_H

#include "R3Plane.h"
#include "R3Point.h"

class R3Box;
class R3Cone;
class R3Halfspace;
class R3Line;
class R3Ray;
class R3Shape;
class R3Span;
class R3Sphere;
class R3Triangle;

// Distances between 3D primitives: never negative, except the signed distance
// from a plane, which is negative on the side opposite to its normal. Values
// within RN_EPSILON of zero count as zero.

double R3Distance(const R3Point& p, const R3Point& q);
double R3SquaredDistance(const R3Point& p, const R3Point& q);
double R3Distance(const R3Point& point, const R3Line& line);
double R3Distance(const R3Point& point, const R3Ray& ray);
double R3Distance(const R3Point& point, const R3Span& span);
double R3Distance(const R3Point& point, const R3Plane& plane);
double R3Distance(const R3Point& point, const R3Halfspace& halfspace);
double R3Distance(const R3Point& point, const R3Box& box);
double R3Distance(const R3Point& point, const R3Sphere& sphere);
// From the solid cone, base and tip included.
double R3Distance(const R3Point& point, const R3Cone& cone);
// Closest approach of the two lines: also for parallel ones.
double R3Distance(const R3Line& a, const R3Line& b);
double R3Distance(const R3Line& line, const R3Plane& plane);
double R3Distance(const R3Line& line, const R3Halfspace& halfspace);
double R3Distance(const R3Line& line, const R3Sphere& sphere);
double R3Distance(const R3Ray& ray, const R3Plane& plane);
double R3Distance(const R3Ray& ray, const R3Halfspace& halfspace);
double R3Distance(const R3Ray& ray, const R3Sphere& sphere);
double R3Distance(const R3Ray& ray, const R3Span& span);
double R3Distance(const R3Span& span, const R3Plane& plane);
double R3Distance(const R3Span& span, const R3Halfspace& halfspace);
double R3Distance(const R3Span& a, const R3Span& b);
double R3Distance(const R3Span& span, const R3Sphere& sphere);
double R3Distance(const R3Plane& a, const R3Plane& b);
double R3Distance(const R3Plane& plane, const R3Halfspace& halfspace);
double R3Distance(const R3Plane& plane, const R3Sphere& sphere);
double R3Distance(const R3Plane& plane, const R3Box& box);
double R3Distance(const R3Halfspace& halfspace, const R3Sphere& sphere);
double R3Distance(const R3Halfspace& a, const R3Halfspace& b);
double R3Distance(const R3Box& a, const R3Box& b);
double R3Distance(const R3Box& box, const R3Sphere& sphere);
double R3Distance(const R3Sphere& a, const R3Sphere& b);

// Pairs without a computation: they stop with "Not implemented".
double R3Distance(const R3Line& line, const R3Ray& ray);
double R3Distance(const R3Line& line, const R3Span& span);
double R3Distance(const R3Line& line, const R3Box& box);
double R3Distance(const R3Ray& a, const R3Ray& b);
double R3Distance(const R3Ray& ray, const R3Box& box);
double R3Distance(const R3Span& span, const R3Box& box);
double R3Distance(const R3Halfspace& halfspace, const R3Box& box);

// The shape's own Distance member answers for the first operand.
double R3Distance(const R3Point& point, const R3Shape& shape);
double R3Distance(const R3Line& line, const R3Shape& shape);
double R3Distance(const R3Ray& ray, const R3Shape& shape);
double R3Distance(const R3Span& span, const R3Shape& shape);
double R3Distance(const R3Plane& plane, const R3Shape& shape);
double R3Distance(const R3Halfspace& halfspace, const R3Shape& shape);
double R3Distance(const R3Box& box, const R3Shape& shape);
double R3Distance(const R3Shape& a, const R3Shape& b);
// The shape's distance from the centre less the radius, never negative.
double R3Distance(const R3Sphere& sphere, const R3Shape& shape);

// Signed distances from a plane: the nearest point of the second operand, or
// 0 when it reaches the plane.
double R3SignedDistance(const R3Plane& plane, const R3Point& point);
double R3SignedDistance(const R3Plane& plane, const R3Line& line);
double R3SignedDistance(const R3Plane& plane, const R3Ray& ray);
double R3SignedDistance(const R3Plane& plane, const R3Span& span);
double R3SignedDistance(const R3Plane& a, const R3Plane& b);
double R3SignedDistance(const R3Plane& plane, const R3Halfspace& halfspace);
double R3SignedDistance(const R3Plane& plane, const R3Sphere& sphere);
double R3SignedDistance(const R3Plane& plane, const R3Box& box);
double R3SignedDistance(const R3Plane& plane, const R3Triangle& triangle);
double R3SignedDistance(const R3Plane& plane, const R3Shape& shape);

int R3InitDistance();
void R3StopDistance();

#endif
