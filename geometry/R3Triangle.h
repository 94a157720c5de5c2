#ifndef R3_TRIANGLE_H
#define R3_TRIANGLE_H

#include "R2Point.h"
#include "R3Box.h"
#include "R3Plane.h"
#include "R3Surface.h"

// A corner of triangles: a position, and optionally a normal and texture
// coordinates. Its flags say which of the two it carries
// (R3_DRAW_VERTEX_NORMALS, R3_DRAW_TEXTURE_COORDS). Vertices may be shared by
// several triangles; a triangle does not own its vertices.
class R3TriangleVertex {
 public:
  explicit R3TriangleVertex(const R3Point& position);
  R3TriangleVertex(const R3Point& position, const R3Vector& normal);
  R3TriangleVertex(const R3Point& position, const R2Point& texcoords);
  R3TriangleVertex(const R3Point& position, const R3Vector& normal, const R2Point& texcoords);

  const R3Point& Position() const { return position; }
  const R3Vector& Normal() const { return normal; }
  const R2Point& TextureCoords() const { return texcoords; }
  RNFlags Flags() const { return flags; }
  bool HasNormal() const;
  bool HasTextureCoords() const;

  // Triangles that use a moved vertex need their Update().
  void SetPosition(const R3Point& position) { this->position = position; }
  void SetNormal(const R3Vector& normal);
  void SetTextureCoords(const R2Point& texcoords);

 private:
  R3Point position;
  R3Vector normal;
  R2Point texcoords;
  RNFlags flags;
};

// A triangle over three vertex records, counter-clockwise seen from the side
// its plane's normal faces. The plane, the bounding box and the flag word
// (which vertex attributes all three vertices carry, besides edges, surfaces
// and face normals and texture coordinates) are kept by Update().
class R3Triangle : public R3Surface {
 public:
  R3Triangle(R3TriangleVertex* v0, R3TriangleVertex* v1, R3TriangleVertex* v2);

  R3TriangleVertex* Vertex(int k) const { return v[k]; }
  R3TriangleVertex* V0() const { return v[0]; }
  R3TriangleVertex* V1() const { return v[1]; }
  R3TriangleVertex* V2() const { return v[2]; }
  const R3Plane& Plane() const { return plane; }
  const R3Vector& Normal() const { return plane.Normal(); }
  const R3Box& Box() const { return bbox; }
  RNFlags Flags() const { return flags; }
  // Recomputes plane, box and flags from the vertices (after one of them moved
  // or gained an attribute).
  void Update();

  bool IsPlanar() const override;
  bool IsConvex() const override;
  RNInterval NFacets() const override;
  double Area() const override;
  R3Point Centroid() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  void Draw(RNFlags flags) const override;

  using R3Shape::Contains;
  using R3Shape::Inside;
  using R3Shape::Intersects;
  using R3Shape::SignedDistance;
  double SignedDistance(const R3Plane& plane) const override;
  bool Contains(const R3Point& point) const override;
  bool Contains(const R3Line& line) const override;
  bool Contains(const R3Ray& ray) const override;
  bool Contains(const R3Span& span) const override;
  bool Contains(const R3Plane& plane) const override;
  bool Contains(const R3Halfspace& halfspace) const override;
  bool Contains(const R3Box& box) const override;
  bool Contains(const R3Sphere& sphere) const override;
  bool Contains(const R3Shape& shape) const override;
  bool Inside(const R3Plane& plane) const override;
  bool Inside(const R3Box& box) const override;
  bool Inside(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Point& point) const override;
  bool Intersects(const R3Line& line) const override;
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;
  bool Intersects(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Box& box) const override;

 private:
  R3TriangleVertex* v[3];
  R3Plane plane;
  R3Box bbox;
  RNFlags flags;
};

int R3InitTriangle();
void R3StopTriangle();

#endif
