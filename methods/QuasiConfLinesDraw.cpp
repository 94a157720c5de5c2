// Drawing of the line constraints: lines, end spheres and the mesh coloured
// by section.
#include <GL/gl.h>

#include "QuasiConfLines.h"
#include "R3Draw.h"
#include "R3Point.h"
#include "R3Sphere.h"
#include "VezEvadezWindow.h"

namespace {

const double kEndRadius = 0.01;

// The selected end is drawn at two thirds of the line's colour.
void DrawEnd(const LinAlgComplex& p, double r, double g, double b, bool selected) {
  const RNFlags flags(R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS | R3_DRAW_FACE_TEXTURE_COORDS |
                      R3_DRAW_VERTEX_NORMALS | R3_DRAW_TEXTURE_COORDS);
  if (selected)
    glColor3d(r / 1.5, g / 1.5, b / 1.5);
  else
    glColor3d(r, g, b);
  R3Sphere(R3Point(p.re, p.im, 0.0), kEndRadius).Draw(flags);
}

}  // namespace

void QuasiConfDiscretizedLine::DrawLine(LinAlgComplex p1, LinAlgComplex p2, double r, double g,
                                        double b, VezEvadezWindow* window, int selEnd) {
  // Lighting is off so the glColor calls alone set the colour.
  glDisable(GL_LIGHTING);
  if (window->m_ShowLines) {
    glLineWidth(2);
    glColor3d(r, g, b);
    glBegin(GL_LINES);
    glVertex3d(p1.re, p1.im, 0.0);
    glVertex3d(p2.re, p2.im, 0.0);
    glEnd();
  }
  DrawEnd(p1, r, g, b, selEnd == 0);
  DrawEnd(p2, r, g, b, selEnd == 1);
}

void QuasiConfDiscretizedLine::Draw(VezEvadezWindow* window, int selEnd) {
  DrawLine(m_CurP1, m_CurP2, 0, 0, 1, window, selEnd);
}

void QuasiConfLines::Draw(VezEvadezWindow* window, int selectedCtrlPnt) {
  if (window->m_HideControls) return;
  const int selLine = selectedCtrlPnt == -1 ? -1 : selectedCtrlPnt / 2;
  const int selEnd = selectedCtrlPnt % 2;
  glDisable(GL_TEXTURE_2D);
  for (size_t i = 0; i < m_aLines.size(); ++i)
    m_aLines[i]->Draw(window, (int)i == selLine ? selEnd : -1);

  if (!m_DrawMesh || m_pVertices == nullptr) return;
  const std::vector<VezEvadezator::ImgVertex>& vertices = *m_pVertices;
  glLineWidth(1);
  glBegin(GL_LINES);
  glColor3d(0.8, 0, 0);
  // Only faces that are neither crossed nor wholly transparent are drawn, each coloured by the
  // section of its first vertex. Sections 0 to 2 get their own colours; spline vertices (-1) and
  // any later line are drawn in red.
  for (const VezEvadezator::ImgFace& face : m_SectionFaces) {
    if (!m_VertexToSection.empty()) {
      switch (m_VertexToSection[face.m_iV1]) {
        case 0: glColor3d(0.2, 0.2, 0.8); break;
        case 1: glColor3d(0.2, 0.8, 0.2); break;
        case 2: glColor3d(0.5, 0.5, 0.0); break;
        default: glColor3d(0.8, 0.0, 0.0); break;
      }
    }
    const VezEvadezator::ImgVertex& v1 = vertices[face.m_iV1];
    const VezEvadezator::ImgVertex& v2 = vertices[face.m_iV2];
    const VezEvadezator::ImgVertex& v3 = vertices[face.m_iV3];
    // The three vertex pairs draw the face's three edges at the current positions.
    glVertex3d(v1.m_fX, v1.m_fY, 0);
    glVertex3d(v2.m_fX, v2.m_fY, 0);
    glVertex3d(v1.m_fX, v1.m_fY, 0);
    glVertex3d(v3.m_fX, v3.m_fY, 0);
    glVertex3d(v2.m_fX, v2.m_fY, 0);
    glVertex3d(v3.m_fX, v3.m_fY, 0);
  }
  glEnd();
}
