// Drawing operations of the deformer base: texture, transparency, the image
// as a quad or a mesh, control points and the name label.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "R3Draw.h"
#include "R3Point.h"
#include "R3Sphere.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

namespace {

// Pixels per unit of x in the current frame: from its matrices and viewport,
// so the label fits what is drawn whatever zoom or window size set them.
double PixelsPerUnitX() {
  GLdouble projection[16], modelview[16];
  GLint viewport[4];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetIntegerv(GL_VIEWPORT, viewport);
  double clipPerUnit = 0;  // row 0 of the projection times column 0 of the modelview
  for (int k = 0; k < 4; k++) clipPerUnit += projection[4 * k] * modelview[k];
  return std::fabs(clipPerUnit) * viewport[2] / 2;
}

}  // namespace

void VezEvadezator::Draw(VezEvadezWindow* window) {
  m_NeedsDeform = true;
  glDisable(GL_DEPTH_TEST);
  if (m_ReloadTexture) LoadIntoTexture();
  DrawAsTexture();
  DrawControlPoints(window);
  DrawName(window);
}

void VezEvadezator::DrawName(VezEvadezWindow* window) {
  const std::string name = GetDeformatorName();
  const double pixels = PixelsPerUnitX();
  if (!(pixels > 0)) return;
  // The cell, in units of the square: its margin lies on either side.
  const double margin = (1.0 - window->m_CellFill) / (2.0 * window->m_CellFill);
  const double cellLeft = -margin, cellRight = 1.0 + margin;
  // The window's fonts, largest first: Times Roman 24, Helvetica 12, 10.
  for (int font : {2, 1, 0}) {
    const double width = VezEvadezWindow::TextWidth(name.c_str(), font) / pixels;
    if (width > cellRight - cellLeft) continue;
    // From a fifth of the square, moved left only as far as the cell's right
    // edge asks.
    const double x = std::max(cellLeft, std::min(0.2, cellRight - width));
    window->RenderText(name.c_str(), x, 1.01, 0.5, 0.0, 0.0, font);
    return;
  }
  // Too long even in the smallest font: the longest start that fits.
  const double room = (cellRight - cellLeft) * pixels;
  std::string fitting;
  double width = 0;
  for (char c : name) {
    const char one[2] = {c, '\0'};
    width += VezEvadezWindow::TextWidth(one, 0);
    if (width > room) break;
    fitting += c;
  }
  window->RenderText(fitting.c_str(), cellLeft, 1.01, 0.5, 0.0, 0.0, 0);
}

void VezEvadezator::LoadIntoTexture() {
  m_ReloadTexture = false;
  ZU_ASSERT(m_Image.Width() > 0 && m_Image.Height() > 0 && !m_Image.IsEmpty());
  ZU_ASSERT(m_Image.NComponents() >= 1 && m_Image.NComponents() <= 4);

  glBindTexture(GL_TEXTURE_2D, m_TextureID);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  if (!m_WhiteToTransparent) {
    // Image rows are padded to 4 bytes, and grey, grey-alpha and RGBA images
    // are uploaded in their own layout; the texture keeps colour only, so
    // nothing is transparent without the colour key.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_Image.Width(), m_Image.Height(), 0,
                 m_Image.GLPixelFormat(), GL_UNSIGNED_BYTE, m_Image.Pixels());
    return;
  }

  const int width = m_Image.Width();
  const int height = m_Image.Height();
  std::vector<float> texels((size_t)width * height * 4);
  for (int x = 0; x < width; x++) {
    for (int y = 0; y < height; y++) {
      const RNRgb rgb = m_Image.PixelRGB(x, y);
      float* texel = &texels[((size_t)x + (size_t)y * width) * 4];
      texel[0] = (float)rgb.r;
      texel[1] = (float)rgb.g;
      texel[2] = (float)rgb.b;
      texel[3] = IsTransparent(texel[0], texel[1], texel[2]) ? 0.0f : 1.0f;
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
}

bool VezEvadezator::IsTransparent(double r, double g, double b) {
  if (!m_WhiteToTransparent) return false;
  const double dr = r - m_TransparentColor.r;
  const double dg = g - m_TransparentColor.g;
  const double db = b - m_TransparentColor.b;
  return std::sqrt(dr * dr + dg * dg + db * db) <= m_TransparencyThreshold;
}

bool VezEvadezator::IsTransparent(int x, int y) {
  ZU_ASSERT(x >= 0 && x < m_pImage->Width() && y >= 0 && y < m_pImage->Height());
  const RNRgb rgb = m_pImage->PixelRGB(x, y);
  return IsTransparent(rgb.r, rgb.g, rgb.b);
}

void VezEvadezator::DrawAsTexture() {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, m_TextureID);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glColor3d(1.0, 1.0, 1.0);

  if (m_DeformationType == DEFORM_PIXEL) {
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex3d(0, 0, 0);
    glTexCoord2d(1, 0);
    glVertex3d(1, 0, 0);
    glTexCoord2d(1, 1);
    glVertex3d(1, 1, 0);
    glTexCoord2d(0, 1);
    glVertex3d(0, 1, 0);
    glEnd();
  } else if (m_DeformationType == DEFORM_REGULAR_MESH) {
    MapMeshVertices();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    for (const ImgFace& face : m_Faces) {
      const ImgVertex* corners[3] = {&m_Vertices[face.m_iV1], &m_Vertices[face.m_iV2],
                                     &m_Vertices[face.m_iV3]};
      glEnable(GL_TEXTURE_2D);
      glBegin(GL_TRIANGLES);
      for (const ImgVertex* v : corners) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glTexCoord2f((float)v->m_fU, (float)v->m_fV);
        glVertex3f((float)v->m_fX, (float)v->m_fY, 0.0f);
      }
      glEnd();
      if (m_DrawMesh) {
        glDisable(GL_TEXTURE_2D);
        glColor3d(1.0, 0.0, 0.0);
        glLineWidth(2);
        glBegin(GL_LINE_STRIP);
        for (const ImgVertex* v : corners) glVertex3f((float)v->m_fX, (float)v->m_fY, 0.0f);
        glVertex3f((float)corners[0]->m_fX, (float)corners[0]->m_fY, 0.0f);
        glEnd();
      }
    }
  } else {
    ZU_ASSERT(false);
  }
  glDisable(GL_TEXTURE_2D);
}

void VezEvadezator::DrawControlPoints(VezEvadezWindow* window) {
  if (window->m_HideControls) return;
  glDisable(GL_TEXTURE_2D);
  DrawControlPoints(window, m_ControlPointsOrigPos, 0.0, 1.0, 0.0);
  DrawControlPoints(window, m_ControlPointsNewPos, 0.0, 0.0, 1.0);
}

void VezEvadezator::DrawControlPoints(VezEvadezWindow* window, std::vector<double>& points,
                                      double r, double g, double b) {
  if (window->m_HideControls) return;
  glDisable(GL_LIGHTING);
  const RNFlags flags(R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS | R3_DRAW_FACE_TEXTURE_COORDS |
                      R3_DRAW_VERTEX_NORMALS | R3_DRAW_TEXTURE_COORDS);
  for (size_t k = 0; 2 * k + 1 < points.size(); k++) {
    if ((int)k == m_SelectedCtrlPnt)
      glColor3d(r / 1.5, g / 1.5, b / 1.5);
    else
      glColor3d(r, g, b);
    R3Sphere(R3Point(points[2 * k], points[2 * k + 1], 0.0), m_SelectRadius).Draw(flags);
  }
}
