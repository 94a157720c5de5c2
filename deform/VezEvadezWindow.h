#ifndef VEZ_EVADEZ_WINDOW_H
#define VEZ_EVADEZ_WINDOW_H

#include <fstream>
#include <vector>

#include "ZuString.h"

class VezEvadezator;

// The program's one GLUT window: a grid of cells, one deformer drawn in each.
//
// Window coordinates are fractions of the window, x from the left edge and y
// from the bottom edge. Deformer i sits in column i % m_Cols and row
// i / m_Cols, row 0 at the bottom; its square is the central m_CellFill of
// the cell, and every control point lives in that square's [0,1] x [0,1].
// The window does not own the deformers.
class VezEvadezWindow {
 public:
  VezEvadezWindow(int width, int height, int cols, int rows);

  VezEvadezWindow(const VezEvadezWindow&) = delete;
  VezEvadezWindow& operator=(const VezEvadezWindow&) = delete;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

  void AddDeformator(VezEvadezator* d);
  // Turns a window position into the local coordinates of the cell under it
  // in the grid as laid out without zoom and pan, and returns that cell's
  // index.
  int ConvertToVezEvadezatorCoords(double x, double y, double& localX, double& localY);
  // Where cell i's deformer square is drawn, zoom and pan included: local
  // (lx, ly) lies at window position (originX + lx * scaleX,
  // originY + ly * scaleY).
  void CellFrame(int i, double& originX, double& originY, double& scaleX, double& scaleY) const;
  // The deformer drawn under a window position, and the position in its
  // local coordinates; -1 when none is. Later cells are drawn over earlier
  // ones, so the last deformer whose square (with its pick radius) holds the
  // position wins, and then the last whose cell (square and margin) does.
  int PickDeformator(double x, double y, double& localX, double& localY) const;
  // Maps cell i's deformer square onto the unit square and draws its panel.
  void SetCoordSystemToDeformator(int i);
  void UnsetCoordSystem();
  void InitializeGL();

  // Opens the window and registers the callbacks (everything EnterGlutLoop
  // does before the animation and the main loop). GLUT is initialised on the
  // first call only, so tests may open several windows in one process.
  void OpenGlutWindow(int argc, const char** argv);
  [[noreturn]] void EnterGlutLoop(int argc, const char** argv, const char* animationFile,
                                  const char* animationOutput);

  void Draw();
  void GLUTRedrawCallback();
  void Update();
  [[noreturn]] void Terminate();
  // Records the window's real height. The drawing keeps the size the window
  // was made with: for another size it warns, once per size, and returns
  // true when the window should be put back.
  bool Resize(int width, int height);
  void GLUTResizeCallback(int width, int height);
  // Draws text at (x, y, 0) of the current frame; font 0 Helvetica 10,
  // 1 Helvetica 12, 2 Times Roman 24, anything else draws nothing.
  void RenderText(const char* text, double x, double y, double r, double g, double b, int font);
  // Width in pixels of text in font 0, 1 or 2 of RenderText (0 for another).
  static int TextWidth(const char* text, int font);
  // Writes the window's current read buffer as a JPEG file; false when the
  // file cannot be written.
  bool PrintScreen(const char* fileName);

  // Keys and mouse. Positions of the three control-point operations are in
  // window fractions.
  void AddControlPoint(double x, double y);
  void SelectControlPoint(double x, double y);
  void MoveSelectedControlPoint(double x, double y);
  void GLUTKeyboardCallback(unsigned char key, int x, int y);
  void GLUTSpecialCallback(int key, int x, int y);
  void GLUTMouseCallback(int button, int state, int x, int y);
  void GLUTMotionCallback(int x, int y);

  // Animation playback: frames are written after every redraw until the
  // animation file ends.
  void Animation(const char* fileName, const char* outputPrefix, const char* tag);
  bool AnimationUpdate();

  // Opens an animation file and reads its first two lines into the rest and
  // target values; stops the program with a message naming the file (and
  // the line) for a folder, a file that does not open or read, lines of
  // different or odd counts, or a value that is not a number or absurd.
  // The caller owns the stream, positioned at line 3.
  static std::ifstream* StartAnimationFile(const char* fileName, std::vector<double>& rest,
                                           std::vector<double>& targets);
  // Makes the folder that the frame files named by outputPrefix go to (the
  // part up to its last '/', else the working folder) with every missing
  // level; stops the program with a message naming it when it cannot be
  // made or written into.
  static void PrepareAnimationOutput(const char* outputPrefix);
  // The stream failed without reaching its end (a read error): it never
  // would, so the animation ends.
  static bool AnimationReadFailed(const std::ifstream& in) { return in.fail() && !in.eof(); }

  // What one animation line after the first two does. A line with fewer
  // values than line 1 is short; one with more, with a value that is not a
  // number or absurd, is refused with a warning; otherwise every deformer
  // whose control points end in the animation's own (those from value
  // firstValues[i] on) moves them, and the others are passed over with a
  // warning. The program's playback and command-line tools share it.
  enum AnimationLine { ANIMATION_LINE_SHORT, ANIMATION_LINE_REFUSED, ANIMATION_LINE_APPLIED };
  static AnimationLine ApplyAnimationLine(const ZuStringList& tokens, int lineNumber,
                                          int valuesPerLine,
                                          const std::vector<VezEvadezator*>& deformators,
                                          const std::vector<size_t>& firstValues);

  bool m_ShowLines;
  bool m_HideControls;
  int m_Width;
  int m_Height;
  int m_Cols;
  int m_Rows;
  double m_CellFill;
  std::vector<VezEvadezator*> m_Deformators;
  int m_WindowID;
  int m_MouseX;
  int m_MouseY;
  int m_ButtonDown[3];
  int m_Modifiers;
  std::ifstream* m_AnimStream;
  ZuString m_AnimPrefix;
  int m_AnimFrame;
  int m_AnimValuesPerLine;
  double m_Zoom;
  double m_TransX;
  double m_TransY;

  static VezEvadezWindow* s_MainGLUTWindow;

 private:
  // A GLUT mouse y, measured down from the top of the real window, as a
  // pixel row of the drawing, measured up from its bottom. The drawing sits
  // at the window's bottom left, whatever size the window was given.
  int FromBottom(int y) const { return m_WindowHeight - y; }

  // The height the window system gives the window; m_Height unless a
  // resize was not undone.
  int m_WindowHeight;
  // The last size whose undoing was asked for, so that a window manager
  // that refuses it gets no endless requests and warnings.
  int m_RefusedWidth = -1;
  int m_RefusedHeight = -1;
  // Number of animation file lines read so far, for messages.
  int m_AnimLine;
  ZuString m_AnimFileName;
  // Per deformer, the index of the first target value the animation added.
  std::vector<size_t> m_AnimFirstValue;
};

// GLUT callbacks, forwarding to s_MainGLUTWindow.
void GLUTRedraw();
void GLUTResize(int width, int height);
void GLUTKeyboard(unsigned char key, int x, int y);
void GLUTSpecial(int key, int x, int y);
void GLUTMouse(int button, int state, int x, int y);
void GLUTMotion(int x, int y);

#endif
