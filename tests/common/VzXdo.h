#ifndef VZ_XDO_H
#define VZ_XDO_H

// The program's window driven through the X server with xdotool, as a user
// drives it, for tests that start the real program under their own Xvfb.
#include <cstdio>
#include <string>

namespace vztest {

// Runs `xdotool args` and returns what it printed; xdotool is ended after
// `seconds` (its own waits, such as search --sync, would otherwise hang).
inline std::string Xdo(const std::string& args, int seconds = 20) {
  std::string output;
  FILE* pipe = popen(("timeout " + std::to_string(seconds) + " xdotool " + args).c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
  pclose(pipe);
  return output;
}

// Pointer and keyboard on the window titled "Image Deformation (GLUT)".
// Without a window manager the keyboard follows the pointer, so keys go to
// the window under it. The X server hands the program its events in the
// order they were sent, so no action waits for the one before: tests wait on
// the console lines the program writes.
class ProgramWindow {
 public:
  ProgramWindow() {
    // xdotool's own wait until the window is mapped, on the deadline of the
    // console waits: a loaded machine may take long to show the window, and
    // keys sent before it is there are lost.
    m_Window = Xdo("search --sync --onlyvisible --name '^Image Deformation \\(GLUT\\)$'");
    m_Window = m_Window.substr(0, m_Window.find('\n'));
  }
  bool Found() const { return !m_Window.empty(); }
  // The window's id, for xdotool commands of a test's own.
  const std::string& Id() const { return m_Window; }

  void MoveTo(int x, int y) {
    Xdo("mousemove --window " + m_Window + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void Key(const std::string& key) { Xdo("key " + key); }
  void Down() { Xdo("mousedown 1"); }
  void Up() { Xdo("mouseup 1"); }
  // A drag from (x0, y0) to (x1, y1) with a key held ("ctrl", "shift", or
  // none when empty).
  void Drag(int x0, int y0, int x1, int y1, const std::string& held = "") {
    MoveTo(x0, y0);
    if (!held.empty()) Xdo("keydown " + held);
    Down();
    MoveTo(x1, y1);
    Up();
    if (!held.empty()) Xdo("keyup " + held);
  }
  void Resize(int width, int height) {
    Xdo("windowsize " + m_Window + " " + std::to_string(width) + " " + std::to_string(height));
  }
  std::string Geometry() { return Xdo("getwindowgeometry " + m_Window); }

 private:
  std::string m_Window;
};

}  // namespace vztest

#endif
