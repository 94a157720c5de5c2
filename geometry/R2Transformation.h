#ifndef R2_TRANSFORMATION_H
#define R2_TRANSFORMATION_H

class R2Point;
class R2Vector;

// The interface through which 2D values and shapes are transformed: their
// Transform and InverseTransform members ask the transformation to apply
// itself, or its inverse, to them.
class R2Transformation {
 public:
  virtual ~R2Transformation() = default;

  // Whether the map reverses orientation.
  virtual bool IsMirrored() const { return false; }
  // Whether the map scales every direction alike, so circles stay circles.
  virtual bool IsIsotropic() const { return false; }
  virtual void Apply(R2Point& point) const = 0;
  virtual void Apply(R2Vector& vector) const = 0;
  virtual void ApplyInverse(R2Point& point) const = 0;
  virtual void ApplyInverse(R2Vector& vector) const = 0;

 protected:
  R2Transformation() = default;
  R2Transformation(const R2Transformation&) = default;
  R2Transformation& operator=(const R2Transformation&) = default;
};

int R2InitTransformation();
void R2StopTransformation();

#endif
