#ifndef R2_HALFSPACE_H
#define R2_HALFSPACE_H

#include "R2Line.h"

// The closed side of a line where normal . p + c >= 0.
class R2Halfspace {
 public:
  R2Halfspace() = default;
  explicit R2Halfspace(const R2Line& line) : line(line) {}
  R2Halfspace(double a, double b, double c) : line(a, b, c) {}

  const R2Line& Line() const { return line; }
  const R2Vector& Direction() const { return line.Direction(); }
  const R2Vector& Normal() const { return line.Normal(); }
  double C() const { return line.C(); }

  // Draws the bounding line.
  void Draw() const;

 private:
  R2Line line;
};

int R2InitHalfspace();
void R2StopHalfspace();

#endif
