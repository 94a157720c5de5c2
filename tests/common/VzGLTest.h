#ifndef VZ_GL_TEST_H
#define VZ_GL_TEST_H

#include <cstddef>
#include <vector>

// A real OpenGL window for tests that draw and read back what they drew.
//
// VzGLTestWindow opens a double-buffered GLUT window (RGB colour and a depth
// buffer) of the given size at the screen's (0, 0) and makes its context
// current. Tests draw into the back buffer and read it back with
// ReadBackRGB() BEFORE calling Swap(): with Mesa's software renderer the front
// buffer reads back black. The window is placed at (0, 0) explicitly because
// without a window manager freeglut's default position is one pixel off screen.
//
// GL tests are registered with vz_add_gl_test, which runs the binary under
// its own Xvfb server. One window per test is fine; GLUT is initialised once
// per process on first use.
//
//   VzGLTestWindow window(64, 32);
//   glClearColor(1, 0, 0, 1);
//   glClear(GL_COLOR_BUFFER_BIT);
//   std::vector<unsigned char> rgb = window.ReadBackRGB();  // bottom row first
class VzGLTestWindow {
 public:
  VzGLTestWindow(int width, int height, const char* title = "vz gl test");
  ~VzGLTestWindow();
  VzGLTestWindow(const VzGLTestWindow&) = delete;
  VzGLTestWindow& operator=(const VzGLTestWindow&) = delete;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  int GlutId() const { return m_GlutId; }

  // Makes this window's context current and sets a viewport over it.
  void MakeCurrent() const;

  // Lets GLUT handle pending window-system events (map, resize, expose).
  static void ProcessEvents();

  // Waits for outstanding drawing and reads the back buffer as tightly packed
  // RGB bytes (3 per pixel, no row padding), bottom row first.
  std::vector<unsigned char> ReadBackRGB() const;

  // The colour of pixel (x, y) in a buffer returned by ReadBackRGB().
  static const unsigned char* PixelOf(const std::vector<unsigned char>& rgb, int width, int x,
                                      int y) {
    return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
  }

  void Swap() const;

 private:
  int m_Width;
  int m_Height;
  int m_GlutId;
};

// Mesa's driver is loaded at run time and unloaded at exit, before the leak
// checker reports; its start-up allocations then show up as leaks from
// "<unknown module>" that no suppression can name. Keeping the driver mapped
// lets scripts/lsan.supp match them by library name. VzGLTestWindow calls it;
// a test that opens its own GLUT window calls it before glutInit.
void VzPinDisplayLibraries();

#endif
