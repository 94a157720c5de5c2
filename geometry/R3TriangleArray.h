#ifndef R3_TRIANGLE_ARRAY_H
#define R3_TRIANGLE_ARRAY_H

#include "R3Box.h"
#include "R3Surface.h"
#include "R3Triangle.h"
#include "RNArray.h"

// A set of triangles over shared vertices, with their bounding box. The
// array keeps pointers only: whoever made the vertices and triangles owns them.
class R3TriangleArray : public R3Surface {
 public:
  R3TriangleArray(const RNArray<R3TriangleVertex*>& vertices,
                  const RNArray<R3Triangle*>& triangles);

  int NVertices() const { return vertices.NEntries(); }
  R3TriangleVertex* Vertex(int k) const { return vertices[k]; }
  int NTriangles() const { return triangles.NEntries(); }
  R3Triangle* Triangle(int k) const { return triangles[k]; }
  const RNArray<R3TriangleVertex*>& Vertices() const { return vertices; }
  const RNArray<R3Triangle*>& Triangles() const { return triangles; }
  const R3Box& Box() const { return bbox; }
  // Recomputes the box from the triangles' boxes (after they were updated).
  void Update();

  RNInterval NFacets() const override;
  double Area() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  void Draw(RNFlags flags) const override;

  using R3Shape::Intersects;
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;

 private:
  RNArray<R3TriangleVertex*> vertices;
  RNArray<R3Triangle*> triangles;
  R3Box bbox;
};

int R3InitTriangleArray();
void R3StopTriangleArray();

#endif
