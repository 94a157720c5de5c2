// Drawing of the quasi-conformal deformer: the image through the mesh
// without its outlines, the control points (or the line constraints) and the
// name label.
#include "DeformQuasiConf.h"

#include <GL/gl.h>

#include "VezEvadezWindow.h"

void DeformQuasiConf::Draw(VezEvadezWindow* window) {
  m_NeedsDeform = true;
  glDisable(GL_DEPTH_TEST);
  if (m_ReloadTexture) LoadIntoTexture();
  const bool drawMesh = m_DrawMesh;
  m_DrawMesh = false;
  DrawAsTexture();
  m_DrawMesh = drawMesh;
  if (DrawLineConstraints(window)) {
    DrawControlPoints(window, m_ControlPointsNewPos, 0, 0, 1);
  } else {
    DrawControlPoints(window);
  }
  DrawName(window);
}
