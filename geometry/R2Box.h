#ifndef R2_BOX_H
#define R2_BOX_H

#include "R2Point.h"
#include "R2Solid.h"

class R2Circle;
class R2Transformation;

// An axis-aligned rectangle [min, max]. It is empty when min exceeds max in
// either coordinate; R2null_box is the empty box that unions start from.
class R2Box : public R2Solid {
 public:
  // Default construction leaves the corners unset.
  R2Box() {}
  R2Box(double xmin, double ymin, double xmax, double ymax) : min(xmin, ymin), max(xmax, ymax) {}
  R2Box(const R2Point& min, const R2Point& max) : min(min), max(max) {}
  R2Box(const R2Point& center, double xradius, double yradius);
  R2Box(const R2Box&) = default;
  R2Box& operator=(const R2Box&) = default;

  const R2Point& Min() const { return min; }
  const R2Point& Max() const { return max; }
  bool IsEmpty() const { return min.x > max.x || min.y > max.y; }

  void Draw(RNFlags flags) const override;
  virtual bool IsPoint() const;
  // Empty, or extending along one axis at most.
  virtual bool IsLinear() const;
  virtual bool IsConvex() const;
  // Not tested for emptiness: an empty box gives a product of negative extents.
  virtual double Area() const;
  virtual const R2Shape& BShape() const;
  virtual R2Box BBox() const;
  virtual R2Circle BCircle() const;
  virtual void Empty();
  virtual void Translate(const R2Vector& vector);
  virtual void Union(const R2Point& point);
  // An empty box adds nothing; an empty box becomes the other box.
  virtual void Union(const R2Box& box);
  virtual void Union(const R2Circle& circle);
  virtual void Intersect(const R2Box& box);
  // The box around the map's images of the corners.
  virtual void Transform(const R2Transformation& transformation);

  // -1 when empty, else the number of axes along which max > min.
  int NDimensions() const;
  R2Point Centroid() const;
  double DiagonalLength() const;
  // Ties give 1.
  int LongestAxis() const;
  int ShortestAxis() const;
  double LongestAxisLength() const;
  double ShortestAxisLength() const;
  // An empty box counts as finite.
  bool IsFinite() const;
  // Quadrant bit 1 selects max x, bit 0 max y; other values end the process.
  R2Point Corner(int quadrant) const;
  R2Point Corner(int xdir, int ydir) const;
  // The quarter between the centroid and one corner.
  R2Box Quadrant(int xdir, int ydir) const;
  // The point clamped into the box.
  R2Point ClosestPoint(const R2Point& point) const;

 private:
  R2Point min;
  R2Point max;
};

extern const R2Box R2zero_box;
extern const R2Box R2unit_box;
extern const R2Box R2infinite_box;
extern const R2Box R2null_box;

int R2InitBox();
void R2StopBox();

#endif
