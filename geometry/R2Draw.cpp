// OpenGL drawing of the 2D primitives, shapes and matrices, in the plane z = 0.
// It is the only file of the 2D classes that calls OpenGL, so the rest stays
// testable without a display.
#include "R2Draw.h"

#include <GL/gl.h>

#include "R2Affine.h"
#include "R2Arc.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Halfspace.h"
#include "R2Line.h"
#include "R2Point.h"
#include "R2Polygon.h"
#include "R2Ray.h"
#include "R2Span.h"
#include "R2Vector.h"
#include "R3Matrix.h"
#include "RNBasics.h"

namespace {

void Vertex(const R2Point& p) { glVertex2dv(&p.x); }

void Strip(const R2Point& a, const R2Point& b) {
  glBegin(GL_LINE_STRIP);
  Vertex(a);
  Vertex(b);
  glEnd();
}

// The circle's table point k, scaled and moved onto the circle.
R2Point OnCircle(const R2Circle& circle, int k) {
  const int n = R2circle_npoints;
  const R2Point& unit = R2CirclePoints()[((k % n) + n) % n];
  return circle.Center() + (unit - R2null_point) * circle.Radius();
}

// Fills first, then outlines, each only when the flags ask for it.
template <typename VertexLoop>
void FillAndOutline(RNFlags flags, VertexLoop vertices) {
  if (flags.Intersects(R2_SURFACES_DRAW_FLAG)) {
    glBegin(GL_POLYGON);
    vertices();
    glEnd();
  }
  if (flags.Intersects(R2_EDGES_DRAW_FLAG)) {
    glBegin(GL_LINE_LOOP);
    vertices();
    glEnd();
  }
}

// The 4x4 OpenGL matrix, column-major, of the map the 3x3 matrix applies to
// points: rows (m0, m3, 0, m6), (m1, m4, 0, m7), (0, 0, 1, 0), (0, 0, 0, 1).
void LoadMatrix(const R3Matrix& matrix) {
  const double* m = matrix.m;
  const GLdouble columns[16] = {m[0], m[1], 0.0, 0.0, m[3], m[4], 0.0, 0.0,
                                0.0,  0.0,  1.0, 0.0, m[6], m[7], 0.0, 1.0};
  glLoadMatrixd(columns);
}

}  // namespace

void R2Point::Draw() const { Strip(*this, *this); }

void R2Vector::Draw() const { Strip(R2null_point, R2null_point + *this); }

void R2Span::Draw() const { Strip(Start(), End()); }

void R2Ray::Draw() const { Strip(Start(), Start() + Direction()); }

void R2Line::Draw() const { Strip(Point(), Point() + direction); }

void R2Halfspace::Draw() const { line.Draw(); }

void R2Box::Draw(RNFlags flags) const {
  FillAndOutline(flags, [this] {
    Vertex(R2Point(min.x, min.y));
    Vertex(R2Point(max.x, min.y));
    Vertex(R2Point(max.x, max.y));
    Vertex(R2Point(min.x, max.y));
  });
}

void R2Circle::Draw(RNFlags flags) const {
  FillAndOutline(flags, [this] {
    for (int k = 0; k < R2circle_npoints; k++) Vertex(OnCircle(*this, k));
  });
}

void R2Arc::Draw(RNFlags flags) const {
  if (!flags.Intersects(R2_EDGES_DRAW_FLAG)) return;
  // The table points strictly after the start up to the stop; the angles stay
  // below 4 pi, so k stays small and non-negative.
  const int first = static_cast<int>(R2circle_npoints * start_angle / RN_TWO_PI + 1);
  const int last = static_cast<int>(R2circle_npoints * stop_angle / RN_TWO_PI);
  glBegin(GL_LINE_STRIP);
  Vertex(Point(start_angle));
  for (int k = first; k <= last; k++) Vertex(OnCircle(circle, k));
  Vertex(Point(stop_angle));
  glEnd();
}

void R2Polygon::Draw(RNFlags flags) const {
  FillAndOutline(flags, [this] {
    for (const R2Point& p : points) Vertex(p);
  });
}

void R3Matrix::Load() const { LoadMatrix(*this); }

void R3Matrix::Pop() const { glPopMatrix(); }

void R3Matrix::Push() const {
  glPushMatrix();
  RNAbort("Not Implemented");
}

void R3Matrix::Draw() const { RNAbort("Not Implemented"); }

void R2Affine::Load() const { LoadMatrix(matrix); }

void R2Affine::Pop() const { glPopMatrix(); }

void R2Affine::Push() const {
  glPushMatrix();
  RNAbort("Not Implemented");
}

void R2Affine::Draw() const { RNAbort("Not Implemented"); }

int R2InitDraw() { return 1; }
void R2StopDraw() {}
