#ifndef VZ_SHIFT_DEFORMATOR_H
#define VZ_SHIFT_DEFORMATOR_H

#include "VezEvadezator.h"

// A deformer that translates everything by the mean displacement of its
// control points, counting how often it is prepared and deformed: enough to
// see that bakes, replays and batches move the mesh, and how often.
class VzShiftDeformator : public VezEvadezator {
 public:
  VzShiftDeformator(R2Image& image, const ZuString& name) : VezEvadezator(image, name) {}

  void Deform() override {
    deforms++;
    shiftX = shiftY = 0;
    const size_t n = m_ControlPointsNewPos.size() / 2;
    for (size_t k = 0; k < n; k++) {
      shiftX += (m_ControlPointsNewPos[2 * k] - m_ControlPointsOrigPos[2 * k]) / n;
      shiftY += (m_ControlPointsNewPos[2 * k + 1] - m_ControlPointsOrigPos[2 * k + 1]) / n;
    }
  }
  void PrepareDeformator() override { prepares++; }
  void MapPoint(double x, double y, double& outX, double& outY) override {
    outX = x + shiftX;
    outY = y + shiftY;
  }

  double shiftX = 0, shiftY = 0;
  int deforms = 0;
  int prepares = 0;
};

#endif
