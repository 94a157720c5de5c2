// Keyboard and mouse bindings of the viewer window.
#include <GL/freeglut.h>

#include <iostream>

#include "VezEvadezWindow.h"
#include "VezEvadezator.h"

namespace {

// Printed by the '?' and '`' keys.
const char* const kHelpText =
    "Image Deformation Controls: \n"
    "\t'h' - Show/Hide control points\n"
    "\t'p' - Print control points\n"
    "\t's' - Save deformation and clear control points\n\t\t(for iterative deformations)\n"
    "\t'c' - Clear control points\n"
    "\t'm' - Show/Hide mesh\n"
    "\t' ' - (SPACE) Add control point (at a mouse location)\n"
    "\t'+' - Tweak a parameter (deformator-specific)\n\t\t'+'/'_' (increase by .1)"
    "\n\t\t'='/'-' (increase by 0.01)\n"
    "\t'l' - Show lines (for FPI-lines scheme)\n"
    "\tCTR - Hold CONTROL and move mouse (up/down) for zooming\n"
    "\tSHFT - Hold SHIFT and move mouse for translation\n"
    "\t'x' - Clear all zooming\n"
    "\t'n' - Snap control point to the nearest non-white\n"
    "In Quasi-Conformal Mode:\n"
    "\t'1' - Standard FPI\n"
    "\t'2' - FPI + MVC\n"
    "\t'4' - FPI + MLS\n"
    "\t'5' - Quasi-conformal with line constraints\n"
    "\t'6' - Thin plate splines with line constraints\n"
    "\t'7..0' - Toggle lines \n";

// Whether a window position lies in the drawing. Beyond it nothing is seen,
// though a zoomed or panned cell may reach there.
bool InsideWindow(double x, double y) { return x >= 0 && x < 1 && y >= 0 && y <= 1; }

}  // namespace

// x and y are GLUT window pixels. After any key, the mouse position (measured up from the
// drawing's bottom) and the modifiers are recorded, and a redraw is requested.
void VezEvadezWindow::GLUTKeyboardCallback(unsigned char key, int x, int y) {
  switch (key) {
    // Terminate never returns, so escape cannot fall through to the space case.
    case 27:
      Terminate();
    case ' ':
      // Pixels become window fractions. In an 800x600 drawing, x 400 at 150 rows up gives (0.5,
      // 0.25).
      AddControlPoint(x / (double)m_Width, FromBottom(y) / (double)m_Height);
      break;
    case '+':
      for (VezEvadezator* d : m_Deformators) d->TweakParameter(0.1);
      break;
    case '_':
      for (VezEvadezator* d : m_Deformators) d->TweakParameter(-0.1);
      break;
    case '=':
      for (VezEvadezator* d : m_Deformators) d->TweakParameter(0.01);
      break;
    case '-':
      for (VezEvadezator* d : m_Deformators) d->TweakParameter(-0.01);
      break;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      // Every deformer gets the digit as a number 0 to 9; what each mode means is up to the
      // deformer's ChangeMode.
      for (VezEvadezator* d : m_Deformators) d->ChangeMode(key - '0');
      break;
    case '?':
    case '`':
      std::cout << kHelpText << std::flush;
      break;
    case 'c':
      for (VezEvadezator* d : m_Deformators) d->ClearControls(false);
      break;
    case 's':
      for (VezEvadezator* d : m_Deformators) d->ClearControls(true);
      break;
    case 'h':
      m_HideControls = !m_HideControls;
      break;
    case 'l':
      m_ShowLines = !m_ShowLines;
      break;
    case 'm':
      for (VezEvadezator* d : m_Deformators) d->m_DrawMesh = !d->m_DrawMesh;
      break;
    case 'n':
      if (!m_Deformators.empty()) {
        // Prints the state the toggle below sets, read from the first deformer: 1 when snapping
        // turns on.
        std::cout << "Snap Vertex To Non-White: " << (m_Deformators[0]->m_SnapToNonWhite ? 0 : 1)
                  << std::endl;
      }
      for (VezEvadezator* d : m_Deformators) d->m_SnapToNonWhite = !d->m_SnapToNonWhite;
      break;
    case 'p':
      // Only the first deformer's points are printed.
      if (!m_Deformators.empty()) m_Deformators[0]->PrintCtrlPntState();
      break;
    case 'x':
      m_Zoom = 1.0;
      m_TransX = 0;
      m_TransY = 0;
      break;
    default:
      std::cout << "Key pressed = " << key << std::endl;
      break;
  }
  m_MouseY = FromBottom(y);
  m_MouseX = x;
  m_Modifiers = glutGetModifiers();
  glutPostRedisplay();
}

// Special keys only record the mouse position and modifiers, then request a redraw.
void VezEvadezWindow::GLUTSpecialCallback(int, int x, int y) {
  m_MouseX = x;
  m_MouseY = FromBottom(y);
  m_Modifiers = glutGetModifiers();
  glutPostRedisplay();
}

void VezEvadezWindow::GLUTMouseCallback(int button, int state, int x, int y) {
  const int yUp = FromBottom(y);
  // A release passes (-1, -1), which every deformer takes as a deselect.
  if (state == GLUT_DOWN)
    SelectControlPoint(x / (double)m_Width, yUp / (double)m_Height);
  else
    SelectControlPoint(-1, -1);
  // Any button other than left or middle is stored at index 2.
  const int index = button == GLUT_LEFT_BUTTON ? 0 : (button == GLUT_MIDDLE_BUTTON ? 1 : 2);
  m_ButtonDown[index] = state == GLUT_DOWN ? 1 : 0;
  m_Modifiers = glutGetModifiers();
  m_MouseX = x;
  m_MouseY = yUp;
  glutPostRedisplay();
}

void VezEvadezWindow::GLUTMotionCallback(int x, int y) {
  const int yUp = FromBottom(y);
  const int dy = yUp - m_MouseY;
  // GLUT reports modifiers only at key and button events, so the ones held
  // when the button went down decide the whole drag.
  if (m_Modifiers & GLUT_ACTIVE_CTRL) {
    // Dragging up 300 pixels in a 600-pixel-high drawing adds 0.5 to the zoom.
    m_Zoom += dy / (double)m_Height;
  } else if (m_Modifiers & GLUT_ACTIVE_SHIFT) {
    // Panning moves by the drag's own fraction of the drawing, for example 80 pixels of 800 shifts
    // by 0.1.
    m_TransX += (x - m_MouseX) / (double)m_Width;
    m_TransY += dy / (double)m_Height;
  } else {
    MoveSelectedControlPoint(x / (double)m_Width, yUp / (double)m_Height);
  }
  glutPostRedisplay();
  // The new position becomes the base for the next motion's difference.
  m_MouseX = x;
  m_MouseY = yUp;
}

// The picked deformer places the point first and may put it elsewhere. The others get that placed
// position in the same local coordinates, so every cell holds the point; a deformer that places it
// differently is reported but keeps its point.
void VezEvadezWindow::AddControlPoint(double x, double y) {
  if (!InsideWindow(x, y)) return;
  double localX, localY;
  const int picked = PickDeformator(x, y, localX, localY);
  // No deformer under the mouse (an empty cell, a zoomed-out gap): nothing
  // to add to.
  if (picked < 0) return;
  double placedX, placedY;
  m_Deformators[picked]->AddControlPoint(localX, localY, &placedX, &placedY);
  for (int i = 0; i < (int)m_Deformators.size(); i++) {
    if (i == picked) continue;
    double otherX, otherY;
    m_Deformators[i]->AddControlPoint(placedX, placedY, &otherX, &otherY);
    if (otherX != placedX || otherY != placedY) {
      std::cout << "[WARNING] Deformator " << i << " failed to add control point at a proper spot"
                << std::endl;
    }
  }
}

void VezEvadezWindow::SelectControlPoint(double x, double y) {
  // Negative inputs are passed on unchanged as the deselect signal, without a pick.
  double localX = x, localY = y;
  // A press where no deformer is drawn selects nothing.
  if (x >= 0 && y >= 0 && PickDeformator(x, y, localX, localY) < 0) localX = localY = -1;
  for (VezEvadezator* d : m_Deformators) d->SelectControlPoint(localX, localY);
}

void VezEvadezWindow::MoveSelectedControlPoint(double x, double y) {
  // A drag may leave the window; there is no cell to move the points in.
  if (!InsideWindow(x, y)) return;
  double localX, localY;
  if (PickDeformator(x, y, localX, localY) < 0) return;
  // Every deformer moves its own selected point to the same local position. A deformer with no
  // selection ignores the call.
  for (VezEvadezator* d : m_Deformators) d->MoveSelectedControlPoint(localX, localY);
}
