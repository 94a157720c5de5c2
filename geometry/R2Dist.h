#ifndef R2_DIST_H
#define R2_DIST_H

// Distances between pairs of 2D primitives and shapes. Signed distances are
// measured along a line's normal, positive on the side it points to, and in
// units of that normal's length; unsigned distances are 0 for touching or
// overlapping pairs.

class R2Point;
class R2Line;
class R2Halfspace;
class R2Ray;
class R2Span;
class R2Box;
class R2Circle;
class R2Arc;

double R2SquaredDistance(const R2Point& a, const R2Point& b);
double R2Distance(const R2Point& a, const R2Point& b);
double R2Distance(const R2Point& point, const R2Line& line);
double R2Distance(const R2Point& point, const R2Halfspace& halfspace);
double R2Distance(const R2Point& point, const R2Ray& ray);
double R2Distance(const R2Point& point, const R2Span& span);
double R2Distance(const R2Point& point, const R2Box& box);
double R2Distance(const R2Point& point, const R2Circle& circle);
double R2Distance(const R2Point& point, const R2Arc& arc);
double R2Distance(const R2Box& a, const R2Box& b);
double R2Distance(const R2Box& box, const R2Circle& circle);
double R2Distance(const R2Line& line, const R2Circle& circle);
double R2Distance(const R2Halfspace& halfspace, const R2Circle& circle);
double R2Distance(const R2Ray& ray, const R2Circle& circle);
double R2Distance(const R2Span& span, const R2Circle& circle);
double R2Distance(const R2Circle& a, const R2Circle& b);
double R2Distance(const R2Line& line, const R2Span& span);
double R2Distance(const R2Span& span, const R2Halfspace& halfspace);

double R2SignedDistance(const R2Line& line, const R2Point& point);
double R2SignedDistance(const R2Line& line, const R2Circle& circle);
double R2SignedDistance(const R2Line& line, const R2Span& span);
double R2SignedDistance(const R2Line& line, const R2Box& box);
// Lines that are not parallel meet: 0. Parallel lines: the signed distance of
// the second's points from the first.
double R2SignedDistance(const R2Line& a, const R2Line& b);

// Not available in this library: each ends the process.
double R2Distance(const R2Halfspace& halfspace, const R2Box& box);
double R2Distance(const R2Halfspace& a, const R2Halfspace& b);
double R2Distance(const R2Span& span, const R2Box& box);
double R2Distance(const R2Span& a, const R2Span& b);
double R2Distance(const R2Ray& ray, const R2Box& box);
double R2Distance(const R2Ray& ray, const R2Span& span);
double R2Distance(const R2Ray& a, const R2Ray& b);
double R2Distance(const R2Ray& ray, const R2Halfspace& halfspace);
double R2Distance(const R2Line& line, const R2Box& box);
double R2Distance(const R2Line& line, const R2Halfspace& halfspace);
double R2Distance(const R2Line& line, const R2Ray& ray);
double R2Distance(const R2Line& a, const R2Line& b);
double R2SignedDistance(const R2Line& line, const R2Halfspace& halfspace);
double R2SignedDistance(const R2Line& line, const R2Ray& ray);

int R2InitDistance();
void R2StopDistance();

#endif
