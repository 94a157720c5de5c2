/*
 * Lays the deformers out in a cols x rows grid of cells over the unit square. Each cell's drawing
 * fills m_CellFill of the cell, centred, then is shifted by m_TransX/m_TransY and scaled by
 * m_Zoom. The GLUT callbacks are free functions that forward to the single window stored in
 * s_MainGLUTWindow, which OpenGlutWindow sets, so it must run before any callback fires. Draw
 * brackets each deformer's Draw between SetCoordSystemToDeformator and UnsetCoordSystem, which
 * push and pop both matrix stacks. EnterGlutLoop opens the window, optionally starts an animation
 * and never returns. The window keeps its size and refuses any resize.
 */
#include "VezEvadezWindow.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdlib>
#include <iostream>

#include "R2Image.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

// Stays null until OpenGlutWindow runs, and every GLUT free function below dereferences it.
VezEvadezWindow* VezEvadezWindow::s_MainGLUTWindow = nullptr;

VezEvadezWindow::VezEvadezWindow(int width, int height, int cols, int rows)
    : m_ShowLines(true),
      m_HideControls(false),
      m_Width(width),
      m_Height(height),
      m_Cols(cols),
      m_Rows(rows),
      m_CellFill(0.8),
      m_WindowID(0),
      m_MouseX(0),
      m_MouseY(0),
      m_ButtonDown{0, 0, 0},
      m_Modifiers(0),
      m_AnimStream(nullptr),
      m_AnimFrame(-1),
      m_AnimValuesPerLine(0),
      m_Zoom(1.0),
      m_TransX(0.0),
      m_TransY(0.0),
      m_WindowHeight(height),
      m_AnimLine(0) {
  // The cell mapping divides by the grid and the window size.
  ZU_ASSERT(width > 0 && height > 0 && cols > 0 && rows > 0);
}

void VezEvadezWindow::AddDeformator(VezEvadezator* d) { m_Deformators.push_back(d); }

int VezEvadezWindow::ConvertToVezEvadezatorCoords(double x, double y, double& localX,
                                                  double& localY) {
  // Unlike CellFrame, this mapping takes no zoom or translation into account. With 2 columns, 1
  // row, fill 0.8 and (x, y) = (0.6, 0.5): col 1, margin 0.1, localX = (0.6 - 0.55) / 0.4 = 0.125,
  // localY = 0.5, and the result is cell 1.
  const double cw = 1.0 / m_Cols;
  const double ch = 1.0 / m_Rows;
  const int col = (int)(x / cw);
  const int row = (int)(y / ch);
  const double margin = (1.0 - m_CellFill) * 0.5;
  localX = (x - (col + margin) * cw) / (cw * m_CellFill);
  localY = (y - (row + margin) * ch) / (ch * m_CellFill);
  return row * m_Cols + col;
}

void VezEvadezWindow::CellFrame(int i, double& originX, double& originY, double& scaleX,
                                double& scaleY) const {
  const double cw = 1.0 / m_Cols;
  const double ch = 1.0 / m_Rows;
  // Cells are numbered row by row: with 3 columns, cell 5 is column 2, row 1.
  const int col = i % m_Cols;
  const int row = i / m_Cols;
  const double margin = (1.0 - m_CellFill) * 0.5;
  originX = (col + margin) * cw + m_TransX;
  originY = (row + margin) * ch + m_TransY;
  // A point (u, v) of the cell's unit square lands at origin + scale * (u, v) in window units.
  scaleX = m_Zoom * cw * m_CellFill;
  scaleY = m_Zoom * ch * m_CellFill;
}

int VezEvadezWindow::PickDeformator(double x, double y, double& localX, double& localY) const {
  // The margin around a square, in its own units.
  const double cellMargin = (1.0 - m_CellFill) * 0.5 / m_CellFill;
  // Pass 0 accepts only presses within a deformer's m_SelectRadius around its square. Pass 1
  // widens the reach to the cell margin. Going from the highest index down picks the cell drawn
  // last, which Draw puts on top.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = (int)m_Deformators.size() - 1; i >= 0; i--) {
      double originX, originY, scaleX, scaleY;
      CellFrame(i, originX, originY, scaleX, scaleY);
      // A zoom of 0 draws the cell as a point: nothing to press on.
      if (scaleX == 0 || scaleY == 0) continue;
      const double lx = (x - originX) / scaleX, ly = (y - originY) / scaleY;
      // Both reaches are in the square's own units, not window units.
      const double reach = pass == 0 ? m_Deformators[i]->m_SelectRadius : cellMargin;
      // Both ways round: a negative zoom draws the square mirrored.
      if (lx >= -reach && lx <= 1 + reach && ly >= -reach && ly <= 1 + reach) {
        localX = lx;
        localY = ly;
        return i;
      }
    }
  }
  return -1;
}

void VezEvadezWindow::SetCoordSystemToDeformator(int i) {
  double originX, originY, scaleX, scaleY;
  CellFrame(i, originX, originY, scaleX, scaleY);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Maps the unit square onto the viewport before the cell's translate and scale.
  glOrtho(0, 1, 0, 1, 0, 10);
  glTranslated(originX, originY, 0);
  glScaled(scaleX, scaleY, 1);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  // Default state for the deformer: no depth test, lighting or blending, and white colour.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glColor3d(1.0, 1.0, 1.0);

  // A grey backing quad and a blue outline are drawn only while controls are shown.
  if (!m_HideControls) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.7, 0.7, 0.7, 1.0);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(1, 0);
    glVertex2d(1, 1);
    glVertex2d(0, 1);
    glEnd();
    glColor3d(0.0, 0.2, 0.5);
    glBegin(GL_LINE_STRIP);
    glVertex2d(0, 0);
    glVertex2d(1, 0);
    glVertex2d(1, 1);
    glVertex2d(0, 1);
    glVertex2d(0, 0);
    glEnd();
  }
  // Depth testing is left on for the deformer's own Draw.
  glEnable(GL_DEPTH_TEST);
}

// Must follow each SetCoordSystemToDeformator, whose two pushes it pops. It leaves modelview as
// the current matrix mode.
void VezEvadezWindow::UnsetCoordSystem() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void VezEvadezWindow::InitializeGL() { glClearColor(1.0, 1.0, 1.0, 1.0); }

void VezEvadezWindow::OpenGlutWindow(int argc, const char** argv) {
  s_MainGLUTWindow = this;
  m_WindowID = 0;
  m_MouseX = 0;
  m_MouseY = 0;
  m_ButtonDown[0] = 0;
  m_ButtonDown[1] = 0;
  m_Modifiers = 0;

  // glutInit runs only once, even if a window is opened again.
  if (!glutGet(GLUT_INIT_STATE)) glutInit(&argc, const_cast<char**>(argv));
  // A window larger than the display cannot be shown or captured whole, and
  // drivers fail on sizes far beyond it.
  const int screenWidth = glutGet(GLUT_SCREEN_WIDTH), screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
  const bool fitsScreen = m_Width <= screenWidth && m_Height <= screenHeight;
  if (!fitsScreen) {
    std::cerr << "[ERROR] WindowDims " << m_Width << " x " << m_Height
              << " is larger than the display, " << screenWidth << " x " << screenHeight
              << std::endl;
  }
  ZU_ASSERT(fitsScreen);
  glutInitWindowPosition(100, 100);
  glutInitWindowSize(m_Width, m_Height);
  // Double-buffered, so Draw renders to the back buffer and GLUTRedrawCallback swaps it.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
  m_WindowID = glutCreateWindow("Image Deformation (GLUT)");
  GLint viewportLimit[2] = {0, 0};
  // Queried after glutCreateWindow, because the query needs the GL context the window creates.
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimit);
  const bool fitsViewport = m_Width <= viewportLimit[0] && m_Height <= viewportLimit[1];
  if (!fitsViewport) {
    std::cerr << "[ERROR] WindowDims " << m_Width << " x " << m_Height
              << " is larger than OpenGL can draw, " << viewportLimit[0] << " x "
              << viewportLimit[1] << std::endl;
  }
  ZU_ASSERT(fitsViewport);
  InitializeGL();

  // Each callback is a free function forwarding to s_MainGLUTWindow, set at the top of this
  // method.
  glutDisplayFunc(GLUTRedraw);
  glutReshapeFunc(GLUTResize);
  glutKeyboardFunc(GLUTKeyboard);
  glutSpecialFunc(GLUTSpecial);
  glutMouseFunc(GLUTMouse);
  glutMotionFunc(GLUTMotion);
  glutPostRedisplay();
}

void VezEvadezWindow::EnterGlutLoop(int argc, const char** argv, const char* animationFile,
                                    const char* animationOutput) {
  OpenGlutWindow(argc, argv);
  // The animation is started before the loop, so its first frame is drawn by the loop's first
  // redraw.
  if (animationFile != nullptr) Animation(animationFile, animationOutput, "Anim");
  glutMainLoop();
  // freeglut returns from its loop only once every window is gone.
  std::exit(0);
}

void VezEvadezWindow::Draw() {
  // The drawing keeps its size at the window's bottom left even in a window
  // of another size (a resize the window manager would not undo), where the
  // picking finds it.
  glViewport(0, 0, m_Width, m_Height);
  glClearColor(1.0, 1.0, 1.0, 1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (int i = 0; i < (int)m_Deformators.size(); i++) {
    SetCoordSystemToDeformator(i);
    m_Deformators[i]->Draw(this);
    UnsetCoordSystem();
  }
  // The frame is captured from the back buffer before the swap.
  if (m_AnimFrame != -1 && AnimationUpdate()) glutPostRedisplay();
}

void VezEvadezWindow::GLUTRedrawCallback() {
  Draw();
  // The swap comes after Draw, so any frame capture inside Draw reads the finished back buffer.
  glutSwapBuffers();
}

void VezEvadezWindow::Update() { glutPostRedisplay(); }

void VezEvadezWindow::Terminate() {
  glutDestroyWindow(m_WindowID);
  std::exit(0);
}

// Returns true only the first time a given wrong size arrives, so the callback asks for a reshape
// once per distinct size rather than in a loop. With an 800 x 600 window, a request for 900 x 700
// warns and returns true, and a repeat returns false. Returning to 800 x 600 clears the refused
// size.
bool VezEvadezWindow::Resize(int width, int height) {
  // Records the real height even when the size is refused.
  m_WindowHeight = height;
  if (width == m_Width && height == m_Height) {
    m_RefusedWidth = m_RefusedHeight = -1;
    return false;
  }
  if (width == m_RefusedWidth && height == m_RefusedHeight) return false;
  m_RefusedWidth = width;
  m_RefusedHeight = height;
  std::cout << "[WARNING] Cannot resize - not implemented. " << width << " x " << height
            << std::endl;
  return true;
}

void VezEvadezWindow::GLUTResizeCallback(int width, int height) {
  if (Resize(width, height)) glutReshapeWindow(m_Width, m_Height);
  glutPostRedisplay();
}

namespace {

// The GLUT bitmap font of a RenderText font number; null for another number.
void* GlutFont(int font) {
  // Only font numbers 0, 1 and 2 have fonts.
  switch (font) {
    case 0: return GLUT_BITMAP_HELVETICA_10;
    case 1: return GLUT_BITMAP_HELVETICA_12;
    case 2: return GLUT_BITMAP_TIMES_ROMAN_24;
    default: return nullptr;
  }
}

}  // namespace

int VezEvadezWindow::TextWidth(const char* text, int font) {
  void* glutFont = GlutFont(font);
  // An unknown font measures 0 pixels wide.
  if (glutFont == nullptr) return 0;
  int width = 0;
  // The cast keeps bytes above 127 from being passed as negative values.
  for (const char* c = text; *c != '\0'; c++) width += glutBitmapWidth(glutFont, (unsigned char)*c);
  return width;
}

void VezEvadezWindow::RenderText(const char* text, double x, double y, double r, double g,
                                 double b, int font) {
  void* glutFont = GlutFont(font);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor3d(r, g, b);
  glRasterPos3d(x, y, 0);
  // The colour and raster position are set even for an unknown font, which then draws nothing.
  if (glutFont == nullptr) return;
  for (const char* c = text; *c != '\0'; c++) glutBitmapCharacter(glutFont, (unsigned char)*c);
}

bool VezEvadezWindow::PrintScreen(const char* fileName) {
  // Captures the drawing's own size, m_Width x m_Height, the area Draw renders into.
  R2Image image(m_Width, m_Height, 3);
  image.Capture();
  // True when WriteJPEG returns nonzero.
  return image.WriteJPEG(fileName) != 0;
}

// Forwards to the window registered by OpenGlutWindow.
void GLUTRedraw() { VezEvadezWindow::s_MainGLUTWindow->GLUTRedrawCallback(); }

void GLUTResize(int width, int height) {
  VezEvadezWindow::s_MainGLUTWindow->GLUTResizeCallback(width, height);
}

void GLUTKeyboard(unsigned char key, int x, int y) {
  VezEvadezWindow::s_MainGLUTWindow->GLUTKeyboardCallback(key, x, y);
}

void GLUTSpecial(int key, int x, int y) {
  VezEvadezWindow::s_MainGLUTWindow->GLUTSpecialCallback(key, x, y);
}

void GLUTMouse(int button, int state, int x, int y) {
  VezEvadezWindow::s_MainGLUTWindow->GLUTMouseCallback(button, state, x, y);
}

void GLUTMotion(int x, int y) { VezEvadezWindow::s_MainGLUTWindow->GLUTMotionCallback(x, y); }
