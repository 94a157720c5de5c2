#ifndef R2_SHAPE_H
#define R2_SHAPE_H

#include "RNFlags.h"

// The interface that every 2D shape shares: it can be drawn.
class R2Shape {
 public:
  virtual ~R2Shape() = default;
  virtual void Draw(RNFlags flags) const = 0;

 protected:
  R2Shape() = default;
  R2Shape(const R2Shape&) = default;
  R2Shape& operator=(const R2Shape&) = default;
};

int R2InitShape();
void R2StopShape();

#endif
