#ifndef R3_ISECT_H
#define R3_ISECT_H

class R3Box;
class R3Circle;
class R3Cone;
class R3Cylinder;
class R3Ellipse;
class R3Ellipsoid;
class R3Halfspace;
class R3Line;
class R3Plane;
class R3Point;
class R3Ray;
class R3Shape;
class R3Span;
class R3Sphere;
class R3Triangle;
class R3TriangleArray;
class R3Vector;

// Whether two 3D primitives meet, within RN_EPSILON. Predicates return 0 or
// non-zero (R3_INTERSECTS where nothing more is said). Functions with
// out-parameters return the kind of the common set, below, and fill the
// out-parameters that are not null whenever the result is not 0: the hit
// point, the normal there and the parameter along a line, ray or span (for a
// span its distance from the start).
enum {
  R3_NO_INTERSECTION = 0,
  R3_POINT_INTERSECTION = 1,
  R3_LINE_INTERSECTION = 2,
  R3_RAY_INTERSECTION = 3,
  R3_SPAN_INTERSECTION = 4,
  R3_PLANE_INTERSECTION = 5,
  R3_AREA_INTERSECTION = 6,
  R3_INTERSECTS = -1
};

int R3Intersects(const R3Point& point, const R3Point& other);
int R3Intersects(const R3Point& point, const R3Line& line);
int R3Intersects(const R3Point& point, const R3Ray& ray, double* hitT = nullptr);
int R3Intersects(const R3Point& point, const R3Span& span, double* hitT = nullptr);
int R3Intersects(const R3Point& point, const R3Plane& plane);
int R3Intersects(const R3Point& point, const R3Halfspace& halfspace);
int R3Intersects(const R3Point& point, const R3Box& box);
int R3Intersects(const R3Point& point, const R3Sphere& sphere);
int R3Intersects(const R3Point& point, const R3Triangle& triangle);
int R3Intersects(const R3Point& point, const R3Cone& cone);
int R3Intersects(const R3Point& point, const R3Cylinder& cylinder);

// Crossings of carriers. Rays and spans meet only within their own extent;
// collinear pieces report their common part (a point where they only touch)
// with the point at its start.
int R3Intersects(const R3Line& a, const R3Line& b, R3Point* hitPoint = nullptr);
int R3Intersects(const R3Line& line, const R3Ray& ray, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Line& line, const R3Span& span, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Ray& a, const R3Ray& b, R3Point* hitPoint = nullptr,
                 double* hitTa = nullptr, double* hitTb = nullptr);
int R3Intersects(const R3Ray& ray, const R3Span& span, R3Point* hitPoint = nullptr,
                 double* hitTa = nullptr, double* hitTb = nullptr);
int R3Intersects(const R3Span& a, const R3Span& b, R3Point* hitPoint = nullptr,
                 double* hitTa = nullptr, double* hitTb = nullptr);

int R3Intersects(const R3Line& line, const R3Plane& plane, R3Point* hitPoint = nullptr);
// The part of the line inside: a ray from the crossing.
int R3Intersects(const R3Line& line, const R3Halfspace& halfspace, R3Ray* hitRay = nullptr);
int R3Intersects(const R3Line& line, const R3Box& box, R3Point* hitPoint = nullptr);
int R3Intersects(const R3Line& line, const R3Sphere& sphere, R3Point* hitPoint = nullptr);

// One-sided: a ray running along the plane's normal does not hit it.
int R3Intersects(const R3Ray& ray, const R3Plane& plane, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Ray& ray, const R3Halfspace& halfspace, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Ray& ray, const R3Box& box, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
int R3Intersects(const R3Ray& ray, const R3Sphere& sphere, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);

// Two-sided.
int R3Intersects(const R3Span& span, const R3Plane& plane, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Span& span, const R3Halfspace& halfspace, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
// The shape's ray test, kept to the span's length: 1 for a hit, 0 otherwise.
int R3Intersects(const R3Span& span, const R3Shape& shape, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);

// The common line of two planes; 5 when they are one plane.
int R3Intersects(const R3Plane& a, const R3Plane& b, R3Line* hitLine = nullptr);
int R3Intersects(const R3Plane& a, const R3Plane& b, const R3Plane& c, R3Point* hitPoint = nullptr);
int R3Intersects(const R3Plane& plane, const R3Halfspace& halfspace);
int R3Intersects(const R3Plane& plane, const R3Box& box);
int R3Intersects(const R3Plane& plane, const R3Sphere& sphere);
int R3Intersects(const R3Halfspace& a, const R3Halfspace& b);
int R3Intersects(const R3Halfspace& halfspace, const R3Box& box);
int R3Intersects(const R3Halfspace& halfspace, const R3Sphere& sphere);
int R3Intersects(const R3Sphere& a, const R3Sphere& b);
int R3Intersects(const R3Box& box, const R3Sphere& sphere);
// The overlap box, when given, receives the common part.
int R3Intersects(const R3Box& a, const R3Box& b, R3Box* overlap = nullptr);

// Triangles: rays hit their front side only (against the plane's normal); a
// line or span lying in the triangle's plane meets it in a span (4).
int R3Intersects(const R3Line& line, const R3Triangle& triangle, R3Point* hitPoint = nullptr);
int R3Intersects(const R3Ray& ray, const R3Triangle& triangle, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
int R3Intersects(const R3Span& span, const R3Triangle& triangle, R3Point* hitPoint = nullptr,
                 double* hitT = nullptr);
int R3Intersects(const R3Triangle& triangle, const R3Halfspace& halfspace);
// 1, 4 or 6 when what is left of the triangle inside the box is a point, a
// span or an area.
int R3Intersects(const R3Triangle& triangle, const R3Box& box);
// The nearest hit of the triangles, 1 or 0.
int R3Intersects(const R3Ray& ray, const R3TriangleArray& array, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
// The disc, hit from the side its normal faces; a ray in its plane meets it in
// a span (4).
int R3Intersects(const R3Ray& ray, const R3Circle& circle, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
// Solids: the first point of the solid along the ray (the start when it lies
// inside) with the outward normal there.
int R3Intersects(const R3Ray& ray, const R3Cylinder& cylinder, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
int R3Intersects(const R3Ray& ray, const R3Cone& cone, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
int R3Intersects(const R3Halfspace& halfspace, const R3Circle& circle);
int R3Intersects(const R3Halfspace& halfspace, const R3Cylinder& cylinder);
int R3Intersects(const R3Halfspace& halfspace, const R3Cone& cone);
// Stops with "Not implemented".
int R3Intersects(const R3Plane& plane, const R3Ellipsoid& ellipsoid, R3Ellipse* hitEllipse);

// The shape's own Intersects member answers.
int R3Intersects(const R3Point& point, const R3Shape& shape);
int R3Intersects(const R3Line& line, const R3Shape& shape);
int R3Intersects(const R3Ray& ray, const R3Shape& shape, R3Point* hitPoint = nullptr,
                 R3Vector* hitNormal = nullptr, double* hitT = nullptr);
int R3Intersects(const R3Plane& plane, const R3Shape& shape);
int R3Intersects(const R3Halfspace& halfspace, const R3Shape& shape);
int R3Intersects(const R3Box& box, const R3Shape& shape);
int R3Intersects(const R3Sphere& sphere, const R3Shape& shape);
int R3Intersects(const R3Shape& a, const R3Shape& b);

#endif
