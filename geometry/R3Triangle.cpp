/*
 * Implements triangle vertices and triangles. A vertex holds a position plus an optional normal
 * and texture coordinates, with flags recording which of the two were given. A triangle points to
 * three vertices and caches its plane, bounding box and draw flags in Update, so those caches
 * reflect the positions at the last Update call. Area and Centroid read the positions directly,
 * while relation queries go to the free relation functions.
 */
#include "R3Triangle.h"

#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Draw.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Line.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "RNBasics.h"

R3TriangleVertex::R3TriangleVertex(const R3Point& position)
    : position(position), normal(R3null_vector), texcoords(R2null_point) {}

// Sets the vertex-normal flag so HasNormal answers true.
R3TriangleVertex::R3TriangleVertex(const R3Point& position, const R3Vector& normal)
    : position(position), normal(normal), texcoords(R2null_point), flags(R3_DRAW_VERTEX_NORMALS) {}

R3TriangleVertex::R3TriangleVertex(const R3Point& position, const R2Point& texcoords)
    : position(position),
      normal(R3null_vector),
      texcoords(texcoords),
      flags(R3_DRAW_TEXTURE_COORDS) {}

R3TriangleVertex::R3TriangleVertex(const R3Point& position, const R3Vector& normal,
                                   const R2Point& texcoords)
    : position(position),
      normal(normal),
      texcoords(texcoords),
      flags(R3_DRAW_VERTEX_NORMALS | R3_DRAW_TEXTURE_COORDS) {}

// Reads the flag, not the vector: a null normal passed to the normal constructor still counts as
// present.
bool R3TriangleVertex::HasNormal() const { return flags.Intersects(R3_DRAW_VERTEX_NORMALS); }

bool R3TriangleVertex::HasTextureCoords() const { return flags.Intersects(R3_DRAW_TEXTURE_COORDS); }

void R3TriangleVertex::SetNormal(const R3Vector& normal) {
  this->normal = normal;
  flags.Add(R3_DRAW_VERTEX_NORMALS);
}

void R3TriangleVertex::SetTextureCoords(const R2Point& texcoords) {
  this->texcoords = texcoords;
  flags.Add(R3_DRAW_TEXTURE_COORDS);
}

// Vertices are held by pointer and read by Update and the measures, so they must stay valid for
// the triangle's life.
R3Triangle::R3Triangle(R3TriangleVertex* v0, R3TriangleVertex* v1, R3TriangleVertex* v2)
    : v{v0, v1, v2} {
  Update();
}

void R3Triangle::Update() {
  plane = R3Plane(v[0]->Position(), v[1]->Position(), v[2]->Position());
  // Reset to the null box first, so a repeated Update does not keep the previous corners.
  bbox = R3null_box;
  // Starts with both flags and keeps only those every vertex has: if one of three vertices lacks
  // texture coordinates, only vertex normals remain.
  RNFlags common(R3_DRAW_VERTEX_NORMALS | R3_DRAW_TEXTURE_COORDS);
  for (const R3TriangleVertex* vertex : v) {
    bbox.Union(vertex->Position());
    common = common.Intersection(vertex->Flags());
  }
  // The edge, surface, face-normal and face-texture flags are always set; per-vertex normals and
  // texture coordinates join only when all three vertices share them.
  flags = RNFlags(R3_DRAW_EDGES | R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS |
                  R3_DRAW_FACE_TEXTURE_COORDS | common);
}

bool R3Triangle::IsPlanar() const { return true; }
bool R3Triangle::IsConvex() const { return true; }
RNInterval R3Triangle::NFacets() const { return RNInterval(1.0, 1.0); }

// Half the cross product's length: corners (0,0,0), (1,0,0) and (0,1,0) give cross (0,0,1) and
// area 0.5.
double R3Triangle::Area() const {
  const R3Point& p0 = v[0]->Position();
  return 0.5 * ((v[1]->Position() - p0) % (v[2]->Position() - p0)).Length();
}

// Mean of the corners: (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
R3Point R3Triangle::Centroid() const {
  R3Point sum = v[0]->Position();
  sum += v[1]->Position();
  sum += v[2]->Position();
  return sum / 3.0;
}

// BShape and BBox return the cached box, and BSphere is the box's sphere, built around the box
// rather than the three corners.
const R3Shape& R3Triangle::BShape() const { return bbox; }
R3Box R3Triangle::BBox() const { return bbox; }
R3Sphere R3Triangle::BSphere() const { return bbox.BSphere(); }

int R3InitTriangle() { return 1; }
void R3StopTriangle() {}

// Relations answered by the free relation functions.
double R3Triangle::SignedDistance(const R3Plane& plane) const {
  return R3SignedDistance(plane, *this);
}
bool R3Triangle::Contains(const R3Point& point) const { return R3Contains(*this, point); }
bool R3Triangle::Contains(const R3Line& line) const { return R3Contains(*this, line); }
bool R3Triangle::Contains(const R3Ray& ray) const { return R3Contains(*this, ray); }
bool R3Triangle::Contains(const R3Span& span) const { return R3Contains(*this, span); }
bool R3Triangle::Contains(const R3Plane& plane) const { return R3Contains(*this, plane); }
bool R3Triangle::Contains(const R3Halfspace& halfspace) const {
  return R3Contains(*this, halfspace);
}
bool R3Triangle::Contains(const R3Box& box) const { return R3Contains(*this, box); }
bool R3Triangle::Contains(const R3Sphere& sphere) const { return R3Contains(*this, sphere); }
bool R3Triangle::Contains(const R3Shape& shape) const { return R3Contains(*this, shape); }
// Inside swaps the pair, asking whether the box, plane or halfspace holds the triangle.
bool R3Triangle::Inside(const R3Box& box) const { return R3Contains(box, *this); }
bool R3Triangle::Inside(const R3Plane& plane) const { return R3Contains(plane, *this); }
bool R3Triangle::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Triangle::Intersects(const R3Point& point) const { return R3Intersects(point, *this); }
bool R3Triangle::Intersects(const R3Line& line) const { return R3Intersects(line, *this, nullptr); }
bool R3Triangle::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                            double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Triangle::Intersects(const R3Span& span) const {
  return R3Intersects(span, *this, nullptr, nullptr);
}
// Here the triangle goes first, while the point, line, ray and span overloads pass it second.
bool R3Triangle::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(*this, halfspace);
}
bool R3Triangle::Intersects(const R3Box& box) const { return R3Intersects(*this, box); }
