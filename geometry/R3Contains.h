/*
 * Declares containment as one overloaded free function, R3Contains(container, contained), whose
 * first argument is the container, so the compiler picks the test from the static types of both
 * operands. Forward declarations suffice because every parameter is a const reference; callers
 * include the class headers to build the arguments. Overloads taking R3Shape serve any shape type
 * that has no exact pair here.
 */
#ifndef R3_CONTAINS_H
#define R3_CONTAINS_H

class R3Box;
class R3Circle;
class R3Cone;
class R3Cylinder;
class R3Halfspace;
class R3Line;
class R3Plane;
class R3Point;
class R3Ray;
class R3Shape;
class R3Span;
class R3Sphere;
class R3Triangle;
class R3Vector;

// Containment: true when every point of the second operand lies in the first,
// within RN_EPSILON. A set never lies in one of lower dimension.

bool R3Contains(const R3Vector& a, const R3Vector& b);

// A point contains another point only when the two coincide within RN_EPSILON; the remaining
// overloads in this group fall under the dimension rule above.
bool R3Contains(const R3Point& point, const R3Point& other);
bool R3Contains(const R3Point& point, const R3Line& line);
bool R3Contains(const R3Point& point, const R3Ray& ray);
bool R3Contains(const R3Point& point, const R3Span& span);
bool R3Contains(const R3Point& point, const R3Plane& plane);
bool R3Contains(const R3Point& point, const R3Halfspace& halfspace);
bool R3Contains(const R3Point& point, const R3Box& box);
bool R3Contains(const R3Point& point, const R3Sphere& sphere);

// A line holds a point, ray or span when all of it lies on the line within the tolerance; planes,
// half-spaces, boxes and spheres have higher dimension.
bool R3Contains(const R3Line& line, const R3Point& point);
// Same orientation only.
bool R3Contains(const R3Line& line, const R3Line& other);
bool R3Contains(const R3Line& line, const R3Ray& ray);
bool R3Contains(const R3Line& line, const R3Span& span);
bool R3Contains(const R3Line& line, const R3Plane& plane);
bool R3Contains(const R3Line& line, const R3Halfspace& halfspace);
bool R3Contains(const R3Line& line, const R3Box& box);
bool R3Contains(const R3Line& line, const R3Sphere& sphere);

// A ray covers only the side ahead of its start, so it can hold a span lying on it, or a ray along
// it that starts on it and points the same way, but never a whole line.
bool R3Contains(const R3Ray& ray, const R3Point& point);
bool R3Contains(const R3Ray& ray, const R3Line& line);
bool R3Contains(const R3Ray& ray, const R3Ray& other);
bool R3Contains(const R3Ray& ray, const R3Span& span);
bool R3Contains(const R3Ray& ray, const R3Plane& plane);
bool R3Contains(const R3Ray& ray, const R3Halfspace& halfspace);
bool R3Contains(const R3Ray& ray, const R3Box& box);
bool R3Contains(const R3Ray& ray, const R3Sphere& sphere);

// A span is bounded, so among these operands it can hold only points and spans lying on it.
bool R3Contains(const R3Span& span, const R3Point& point);
bool R3Contains(const R3Span& span, const R3Line& line);
bool R3Contains(const R3Span& span, const R3Ray& ray);
bool R3Contains(const R3Span& span, const R3Span& other);
bool R3Contains(const R3Span& span, const R3Plane& plane);
bool R3Contains(const R3Span& span, const R3Halfspace& halfspace);
bool R3Contains(const R3Span& span, const R3Box& box);
bool R3Contains(const R3Span& span, const R3Sphere& sphere);

// A plane holds lines, rays and spans that lie in it; half-spaces, boxes and spheres have higher
// dimension.
bool R3Contains(const R3Plane& plane, const R3Point& point);
bool R3Contains(const R3Plane& plane, const R3Line& line);
bool R3Contains(const R3Plane& plane, const R3Ray& ray);
bool R3Contains(const R3Plane& plane, const R3Span& span);
// The four coefficients agree within the tolerance.
bool R3Contains(const R3Plane& plane, const R3Plane& other);
bool R3Contains(const R3Plane& plane, const R3Halfspace& halfspace);
bool R3Contains(const R3Plane& plane, const R3Box& box);
bool R3Contains(const R3Plane& plane, const R3Sphere& sphere);
// The three vertices lie on the plane, whichever way the triangle faces.
bool R3Contains(const R3Plane& plane, const R3Triangle& triangle);

// Half-spaces are the only containers with circle, cone and cylinder overloads;
// R3Cylinder::Inside(halfspace) calls the cylinder one with its own object.
bool R3Contains(const R3Halfspace& halfspace, const R3Point& point);
bool R3Contains(const R3Halfspace& halfspace, const R3Line& line);
bool R3Contains(const R3Halfspace& halfspace, const R3Ray& ray);
bool R3Contains(const R3Halfspace& halfspace, const R3Span& span);
// A plane or a line fits in a half-space only when parallel to its boundary, since otherwise it
// crosses to the outer side.
bool R3Contains(const R3Halfspace& halfspace, const R3Plane& plane);
bool R3Contains(const R3Halfspace& halfspace, const R3Halfspace& other);
bool R3Contains(const R3Halfspace& halfspace, const R3Box& box);
bool R3Contains(const R3Halfspace& halfspace, const R3Sphere& sphere);
bool R3Contains(const R3Halfspace& halfspace, const R3Triangle& triangle);
bool R3Contains(const R3Halfspace& halfspace, const R3Circle& circle);
bool R3Contains(const R3Halfspace& halfspace, const R3Cone& cone);
bool R3Contains(const R3Halfspace& halfspace, const R3Cylinder& cylinder);

// An empty box contains nothing. Unbounded sets fit only into boxes that reach
// RN_INFINITY on the sides they run to.
bool R3Contains(const R3Box& box, const R3Point& point);
// Example: a line along x fits only a box whose x range runs from -RN_INFINITY to RN_INFINITY and
// whose y and z ranges cover the line's fixed coordinates.
bool R3Contains(const R3Box& box, const R3Line& line);
bool R3Contains(const R3Box& box, const R3Ray& ray);
bool R3Contains(const R3Box& box, const R3Span& span);
bool R3Contains(const R3Box& box, const R3Plane& plane);
bool R3Contains(const R3Box& box, const R3Halfspace& halfspace);
bool R3Contains(const R3Box& box, const R3Box& other);
bool R3Contains(const R3Box& box, const R3Sphere& sphere);
bool R3Contains(const R3Box& box, const R3Triangle& triangle);

// A sphere is bounded, so lines, rays, planes and half-spaces never fit; a span or box fits when
// both ends or all eight corners lie within the radius.
bool R3Contains(const R3Sphere& sphere, const R3Point& point);
bool R3Contains(const R3Sphere& sphere, const R3Line& line);
bool R3Contains(const R3Sphere& sphere, const R3Ray& ray);
bool R3Contains(const R3Sphere& sphere, const R3Span& span);
bool R3Contains(const R3Sphere& sphere, const R3Plane& plane);
bool R3Contains(const R3Sphere& sphere, const R3Halfspace& halfspace);
bool R3Contains(const R3Sphere& sphere, const R3Box& box);
// Strictly inside, by more than the tolerance.
bool R3Contains(const R3Sphere& sphere, const R3Sphere& other);

// A triangle is flat and bounded, so it can hold points, spans and triangles lying in it, but not
// the unbounded or three-dimensional operands that follow.
bool R3Contains(const R3Triangle& triangle, const R3Point& point);
bool R3Contains(const R3Triangle& triangle, const R3Line& line);
bool R3Contains(const R3Triangle& triangle, const R3Ray& ray);
bool R3Contains(const R3Triangle& triangle, const R3Span& span);
bool R3Contains(const R3Triangle& triangle, const R3Plane& plane);
bool R3Contains(const R3Triangle& triangle, const R3Halfspace& halfspace);
bool R3Contains(const R3Triangle& triangle, const R3Box& box);
bool R3Contains(const R3Triangle& triangle, const R3Sphere& sphere);
bool R3Contains(const R3Triangle& triangle, const R3Triangle& other);
// Stops with "Not implemented": no general rule.
bool R3Contains(const R3Triangle& triangle, const R3Shape& shape);

// Cones and cylinders act as containers for points only; R3Cylinder::Contains(point) forwards to
// the cylinder overload.
bool R3Contains(const R3Cone& cone, const R3Point& point);
bool R3Contains(const R3Cylinder& cylinder, const R3Point& point);

// The shape answers: its Inside member when it is the second operand, its
// Contains member when it is the first.
bool R3Contains(const R3Point& point, const R3Shape& shape);
bool R3Contains(const R3Line& line, const R3Shape& shape);
bool R3Contains(const R3Ray& ray, const R3Shape& shape);
bool R3Contains(const R3Span& span, const R3Shape& shape);
bool R3Contains(const R3Plane& plane, const R3Shape& shape);
// Overload resolution prefers an exact pair, so a cylinder passed with a half-space reaches the
// R3Cylinder overload above; only types without an exact pair bind to these R3Shape overloads.
bool R3Contains(const R3Halfspace& halfspace, const R3Shape& shape);
bool R3Contains(const R3Box& box, const R3Shape& shape);
bool R3Contains(const R3Sphere& sphere, const R3Shape& shape);
bool R3Contains(const R3Shape& shape, const R3Point& point);
bool R3Contains(const R3Shape& shape, const R3Line& line);
bool R3Contains(const R3Shape& shape, const R3Ray& ray);
bool R3Contains(const R3Shape& shape, const R3Span& span);
bool R3Contains(const R3Shape& shape, const R3Plane& plane);
bool R3Contains(const R3Shape& shape, const R3Halfspace& halfspace);
bool R3Contains(const R3Shape& shape, const R3Box& box);
bool R3Contains(const R3Shape& shape, const R3Sphere& sphere);
bool R3Contains(const R3Shape& shape, const R3Shape& other);

#endif
