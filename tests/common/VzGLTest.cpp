/*
 * Opens GLUT windows for tests and reads back their drawing. The first window built pins Mesa's
 * libraries and initialises GLUT once per process. Each window then makes its context current, and
 * ReadBackRGB and Swap select their window again before acting, so they reach the right window
 * even after another has been made current.
 */
#include "VzGLTest.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

void VzPinDisplayLibraries() {
  static bool pinned = false;
  // The flag is set before the lookup, so a failed lookup returns early and is not tried again.
  if (pinned) return;
  pinned = true;
  // Mesa's driver lives in dri/ beside the GL library that provides glClear.
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&glClear), &info) || !info.dli_fname) return;
  std::string directory(info.dli_fname);
  // The trailing slash is kept, so /a/b/libX.so leaves /a/b/. A name without a slash gives npos +
  // 1 = 0, which leaves an empty directory.
  directory.erase(directory.find_last_of('/') + 1);
  const std::string libraries[] = {"libGLX_mesa.so.0", directory + "dri/swrast_dri.so"};
  for (const std::string& library : libraries)
    dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

namespace {

void InitGlutOnce() {
  static bool initialised = false;
  if (initialised) return;
  VzPinDisplayLibraries();
  // glutInit takes a writable argc and argv, so the program name lives in a local char array.
  int argc = 1;
  char name[] = "vz_gltest";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  // Closing a test window must not end the test binary.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  initialised = true;
}

// freeglut refuses to process events for a window without a display callback.
void DisplayNothing() {}

}  // namespace

VzGLTestWindow::VzGLTestWindow(int width, int height, const char* title)
    : m_Width(width), m_Height(height), m_GlutId(0) {
  InitGlutOnce();
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(width, height);
  glutInitWindowPosition(0, 0);
  m_GlutId = glutCreateWindow(title);
  if (m_GlutId <= 0) {
    std::fprintf(stderr, "vz_gltest: unable to create a GLUT window\n");
    std::abort();
  }
  glutDisplayFunc(DisplayNothing);
  // Window-system events for the new window, such as its mapping, are handled before the context
  // is made current.
  ProcessEvents();
  MakeCurrent();
}

VzGLTestWindow::~VzGLTestWindow() {
  if (m_GlutId > 0) {
    glutDestroyWindow(m_GlutId);
    ProcessEvents();
  }
}

void VzGLTestWindow::MakeCurrent() const {
  glutSetWindow(m_GlutId);
  glViewport(0, 0, m_Width, m_Height);
}

void VzGLTestWindow::ProcessEvents() {
  for (int i = 0; i < 4; ++i) glutMainLoopEvent();
}

std::vector<unsigned char> VzGLTestWindow::ReadBackRGB() const {
  glutSetWindow(m_GlutId);
  glFinish();
  std::vector<unsigned char> rgb(static_cast<size_t>(m_Width) * m_Height * 3);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // Packing at 1 drops row padding: a 37-pixel row takes 111 bytes instead of being padded to 112.
  // The caller's alignment is restored afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, m_Width, m_Height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return rgb;
}

void VzGLTestWindow::Swap() const {
  glutSetWindow(m_GlutId);
  glutSwapBuffers();
}
