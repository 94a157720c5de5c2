#ifndef R3_TRANSFORMATION_H
#define R3_TRANSFORMATION_H

class R3Affine;
class R3Point;
class R3Vector;

// The interface through which every 3D value and shape is transformed.
// Compositions dispatch on both sides (x.Transform(t) calls t.Apply(x)), so
// the concrete kinds of both decide the work.
class R3Transformation {
 public:
  virtual ~R3Transformation() = default;

  virtual bool IsMirrored() const;
  virtual bool IsLinear() const;
  virtual bool IsAffine() const;
  virtual bool IsIsotropic() const;

  virtual void Apply(R3Vector& vector) const = 0;
  virtual void Apply(R3Point& point) const = 0;
  virtual void Apply(R3Transformation& transformation) const = 0;
  virtual void Apply(R3Affine& affine) const = 0;
  virtual void ApplyInverse(R3Vector& vector) const = 0;
  virtual void ApplyInverse(R3Point& point) const = 0;
  virtual void ApplyInverse(R3Transformation& transformation) const = 0;
  virtual void ApplyInverse(R3Affine& affine) const = 0;
  // The map for plane normals.
  virtual void ApplyInverseTranspose(R3Vector& vector) const = 0;
  virtual void ApplyTranspose(R3Vector& vector) const = 0;
  virtual void Reset(const R3Transformation& transformation) = 0;
  virtual void Transform(const R3Transformation& transformation) = 0;
  virtual void InverseTransform(const R3Transformation& transformation) = 0;

  virtual void Load() const = 0;
  virtual void Draw() const = 0;
  virtual void Push() const = 0;
  virtual void Pop() const = 0;

  // How much the map scales lengths (1 for the base).
  virtual double ScaleFactor() const;

 protected:
  R3Transformation() = default;
  R3Transformation(const R3Transformation&) = default;
  R3Transformation& operator=(const R3Transformation&) = default;
};

int R3InitTransformation();
void R3StopTransformation();

#endif
