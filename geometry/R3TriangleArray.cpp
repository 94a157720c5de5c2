#include "R3TriangleArray.h"

#include "R3Isect.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "RNBasics.h"

R3TriangleArray::R3TriangleArray(const RNArray<R3TriangleVertex*>& vertices,
                                 const RNArray<R3Triangle*>& triangles)
    : vertices(vertices), triangles(triangles) {
  Update();
}

void R3TriangleArray::Update() {
  bbox = R3null_box;
  for (int i = 0; i < triangles.NEntries(); i++) bbox.Union(triangles[i]->Box());
}

RNInterval R3TriangleArray::NFacets() const {
  return RNInterval(triangles.NEntries(), triangles.NEntries());
}

double R3TriangleArray::Area() const {
  double area = 0.0;
  for (int i = 0; i < triangles.NEntries(); i++) area += triangles[i]->Area();
  return area;
}

const R3Shape& R3TriangleArray::BShape() const { return bbox; }
R3Box R3TriangleArray::BBox() const { return bbox; }
R3Sphere R3TriangleArray::BSphere() const { return bbox.BSphere(); }

int R3InitTriangleArray() { return 1; }
void R3StopTriangleArray() {}

// Relations answered by the free relation functions.
bool R3TriangleArray::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                                 double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3TriangleArray::Intersects(const R3Span& span) const {
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
