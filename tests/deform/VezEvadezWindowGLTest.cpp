// What the window and the deformers draw, read back from a real window.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "R2Image.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "VzGLTest.h"
#include "VzTestFiles.h"
#include "VzTestWait.h"

using testing::HasSubstr;

namespace {

struct Rgb {
  int r, g, b;
};

const Rgb kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kYellow = {255, 255, 0},
          kWhite = {255, 255, 255}, kBlack = {0, 0, 0};
// The cell panel (0.7 grey) and its outline (0, 0.2, 0.5).
const Rgb kPanel = {179, 179, 179}, kOutline = {0, 51, 128};

// An 8 x 8 image in four quadrants: red lower left, green lower right, blue
// upper left, yellow upper right.
R2Image QuadrantImage() {
  R2Image image(8, 8, 3);
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      const Rgb& c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kYellow);
      image.SetPixelRGB(x, y, RNRgb(c.r / 255.0, c.g / 255.0, c.b / 255.0));
    }
  }
  return image;
}

// Draws the viewer's grid into a test window of the same size and reads it
// back (before any swap).
class Screen {
 public:
  Screen(int width, int height, int cols, int rows)
      : gl(width, height), viewer(width, height, cols, rows) {}

  void Draw() {
    gl.MakeCurrent();
    viewer.Draw();
    pixels = gl.ReadBackRGB();
  }

  Rgb At(int x, int y) const {
    const unsigned char* p = VzGLTestWindow::PixelOf(pixels, gl.Width(), x, y);
    return Rgb{p[0], p[1], p[2]};
  }

  // Pixel at cell-local (lx, ly) of cell i.
  Rgb AtLocal(int i, double lx, double ly) const {
    const double cw = 1.0 / viewer.m_Cols, ch = 1.0 / viewer.m_Rows;
    const int col = i % viewer.m_Cols, row = i / viewer.m_Cols;
    const double wx = (col + 0.1 + 0.8 * lx) * cw, wy = (row + 0.1 + 0.8 * ly) * ch;
    return At(int(wx * gl.Width()), int(wy * gl.Height()));
  }

  // Whether some pixel within radius of (x, y) has the colour.
  bool Near(int x, int y, int radius, const Rgb& c, int tolerance) const {
    for (int dy = -radius; dy <= radius; dy++)
      for (int dx = -radius; dx <= radius; dx++) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= gl.Width() || py >= gl.Height()) continue;
        const Rgb p = At(px, py);
        if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
            std::abs(p.b - c.b) <= tolerance)
          return true;
      }
    return false;
  }

  VzGLTestWindow gl;
  VezEvadezWindow viewer;
  std::vector<unsigned char> pixels;
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

MATCHER_P2(IsColour, expected, tolerance, "") {
  const bool close = std::abs(arg.r - expected.r) <= tolerance &&
                     std::abs(arg.g - expected.g) <= tolerance &&
                     std::abs(arg.b - expected.b) <= tolerance;
  *result_listener << "(" << arg.r << ", " << arg.g << ", " << arg.b << ")";
  return close;
}

void MeshMode(VezEvadezator& d, bool drawMesh, bool keyed, RNRgb key, double threshold,
              double lo = 0, double hi = 1) {
  testing::internal::CaptureStdout();
  d.SwitchMeshBasedDeformation(4, 4, drawMesh, keyed, key, threshold, lo, hi, lo, hi);
  testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(VezEvadezWindowGL, ImageFillsTheDeformerSquareOfASingleCell) {
  R2Image image = QuadrantImage();
  Screen screen(200, 200, 1, 1);
  VezEvadezator d(image, "one");
  screen.viewer.AddDeformator(&d);
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.2, 0.2), IsColour(kRed, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.8, 0.2), IsColour(kGreen, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.2, 0.8), IsColour(kBlue, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.8, 0.8), IsColour(kYellow, 0));
  // The square is the central 0.8 of the window, 20 .. 180; texels are 20
  // pixels wide, and the outermost half texel blends with the far side, as
  // the texture repeats.
  EXPECT_THAT(screen.At(31, 31), IsColour(kRed, 0));
  EXPECT_THAT(screen.At(169, 169), IsColour(kYellow, 0));
  EXPECT_THAT(screen.At(20, 20), testing::Not(IsColour(kRed, 10)));
  for (int p : {5, 17, 183, 195}) {
    EXPECT_THAT(screen.At(p, 100), IsColour(kWhite, 0)) << p;
    EXPECT_THAT(screen.At(100, p < 100 ? p : 195), IsColour(kWhite, 0)) << p;
  }
}

TEST(VezEvadezWindowGL, DeformersFillTheGridFromTheBottomLeft) {
  R2Image image = QuadrantImage();
  Screen screen(400, 300, 2, 2);
  VezEvadezator a(image, "a"), b(image, "b"), c(image, "c");
  screen.viewer.AddDeformator(&a);
  screen.viewer.AddDeformator(&b);
  screen.viewer.AddDeformator(&c);
  screen.Draw();
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_THAT(screen.AtLocal(i, 0.25, 0.25), IsColour(kRed, 0));
    EXPECT_THAT(screen.AtLocal(i, 0.75, 0.25), IsColour(kGreen, 0));
    EXPECT_THAT(screen.AtLocal(i, 0.25, 0.75), IsColour(kBlue, 0));
    EXPECT_THAT(screen.AtLocal(i, 0.75, 0.75), IsColour(kYellow, 0));
    EXPECT_THAT(screen.AtLocal(i, -0.05, 0.5), IsColour(kWhite, 0));
  }
  // Deformer 2 is top left; the top-right cell stays white.
  EXPECT_THAT(screen.At(40, 260), IsColour(kBlue, 0));
  EXPECT_THAT(screen.AtLocal(3, 0.5, 0.5), IsColour(kWhite, 0));
  EXPECT_THAT(screen.AtLocal(3, 0.1, 0.1), IsColour(kWhite, 0));
}

TEST(VezEvadezWindowGL, PanelAndOutlineFrameTheDeformerSquare) {
  R2Image image = QuadrantImage();
  Screen screen(300, 300, 1, 1);
  VezEvadezator d(image, "d");
  MeshMode(d, false, false, RNRgb(0, 0, 0), -1.0, 0.25, 0.75);
  screen.viewer.AddDeformator(&d);
  screen.Draw();
  // The mesh covers the middle; the rest of the square shows the panel.
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.3), IsColour(kRed, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.7, 0.7), IsColour(kYellow, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.1, 0.1), IsColour(kPanel, 1));
  EXPECT_THAT(screen.AtLocal(0, 0.9, 0.5), IsColour(kPanel, 1));
  EXPECT_THAT(screen.AtLocal(0, -0.05, 0.5), IsColour(kWhite, 0));
  // The outline runs along the square's edges, 30 pixels in from each side.
  for (int along : {100, 150, 200}) {
    EXPECT_TRUE(screen.Near(30, along, 1, kOutline, 2)) << "left " << along;
    EXPECT_TRUE(screen.Near(269, along, 1, kOutline, 2)) << "right " << along;
    EXPECT_TRUE(screen.Near(along, 30, 1, kOutline, 2)) << "bottom " << along;
    EXPECT_TRUE(screen.Near(along, 269, 1, kOutline, 2)) << "top " << along;
  }
  EXPECT_FALSE(screen.Near(150, 150, 40, kOutline, 2));

  // Hidden controls: no panel, no outline, the image on white.
  screen.viewer.m_HideControls = true;
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.1, 0.1), IsColour(kWhite, 0));
  EXPECT_FALSE(screen.Near(30, 150, 2, kOutline, 2));
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.3), IsColour(kRed, 0));
}

TEST(VezEvadezWindowGL, ControlPointsAreGreenAndBlueDiscsTheSelectedPairDarker) {
  R2Image image(4, 4, 3);  // black: the discs stand out
  Screen screen(500, 500, 1, 1);
  VezEvadezator d(image, "d");
  std::vector<double> rest = {0.3, 0.3, 0.6, 0.6}, targets = {0.3, 0.7, 0.6, 0.2};
  d.InitializeCtrlPntState(rest, targets);
  screen.viewer.AddDeformator(&d);
  screen.Draw();
  const Rgb darkGreen = {0, 170, 0}, darkBlue = {0, 0, 170};
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.3), IsColour(kGreen, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.7), IsColour(kBlue, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.6), IsColour(kGreen, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.2), IsColour(kBlue, 0));
  // A radius of 0.01 of a 400-pixel square: 4 pixels.
  EXPECT_THAT(screen.AtLocal(0, 0.3 + 0.006, 0.3), IsColour(kGreen, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.3 + 0.02, 0.3), IsColour(kBlack, 0));

  d.m_SelectedCtrlPnt = 1;
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.3), IsColour(kGreen, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.6), IsColour(darkGreen, 1));
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.2), IsColour(darkBlue, 1));

  // A target drawn over its own rest position hides it.
  d.m_ControlPointsNewPos[0] = 0.3;
  d.m_ControlPointsNewPos[1] = 0.3;
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.3, 0.3), IsColour(kBlue, 0));

  screen.viewer.m_HideControls = true;
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.6), IsColour(kBlack, 0));
  EXPECT_THAT(screen.AtLocal(0, 0.6, 0.2), IsColour(kBlack, 0));
}

TEST(VezEvadezWindowGL, KeyedPixelsShowTheBackgroundInMeshMode) {
  // Left half black (keyed), right half red.
  R2Image image(8, 8, 3);
  for (int y = 0; y < 8; y++)
    for (int x = 4; x < 8; x++) image.SetPixelRGB(x, y, RNRgb(1, 0, 0));
  Screen screen(300, 300, 2, 1);
  VezEvadezator mesh(image, "mesh"), pixel(image, "pixel");
  MeshMode(mesh, false, true, RNRgb(0, 0, 0), 0.1);
  pixel.m_WhiteToTransparent = true;
  pixel.m_TransparencyThreshold = 0.1;
  screen.viewer.AddDeformator(&mesh);
  screen.viewer.AddDeformator(&pixel);
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.2, 0.5), IsColour(kPanel, 1));
  EXPECT_THAT(screen.AtLocal(0, 0.8, 0.5), IsColour(kRed, 0));
  // The pixel mode draws without blending: the key has no visible effect.
  EXPECT_THAT(screen.AtLocal(1, 0.2, 0.5), IsColour(kBlack, 0));
  EXPECT_THAT(screen.AtLocal(1, 0.8, 0.5), IsColour(kRed, 0));

  screen.viewer.m_HideControls = true;
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.2, 0.5), IsColour(kWhite, 0));

  // A negative threshold keys nothing.
  VezEvadezator unkeyed(image, "unkeyed");
  MeshMode(unkeyed, false, true, RNRgb(0, 0, 0), -1.0);
  screen.viewer.m_Deformators = {&unkeyed};
  screen.Draw();
  EXPECT_THAT(screen.AtLocal(0, 0.2, 0.5), IsColour(kBlack, 0));
}

TEST(VezEvadezWindowGL, MeshOutlinesAreRed) {
  R2Image image(4, 4, 3);
  image.SetPixelRGB(0, 0, RNRgb(0, 0, 0));
  Screen screen(400, 400, 1, 1);
  VezEvadezator d(image, "d");
  MeshMode(d, true, false, RNRgb(0, 0, 0), -1.0);
  screen.viewer.AddDeformator(&d);
  screen.viewer.m_HideControls = true;
  screen.Draw();
  // A 4 x 4 mesh over a 320-pixel square: grid lines every 80 pixels, and
  // diagonals through the cells.
  EXPECT_TRUE(screen.Near(120, 100, 1, kRed, 0));
  EXPECT_TRUE(screen.Near(100, 120, 1, kRed, 0));
  EXPECT_TRUE(screen.Near(100, 100, 1, kRed, 0));
  EXPECT_THAT(screen.At(130, 110), IsColour(kBlack, 0));
  d.m_DrawMesh = false;
  screen.Draw();
  EXPECT_FALSE(screen.Near(120, 100, 2, kRed, 0));
}

TEST(VezEvadezWindowGL, ImagesOfEveryWidthAndComponentCountUploadRowForRow) {
  // Width 5 pads every row; each texel has its own value.
  for (int components = 1; components <= 4; components++) {
    SCOPED_TRACE(components);
    R2Image image(5, 3, components);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 5; x++)
        for (int k = 0; k < components; k++)
          image.Pixel(x, y)[k] = (unsigned char)(20 + 40 * x + 70 * y + 15 * k);
    Screen screen(600, 600, 1, 1);
    VezEvadezator d(image, "d");
    screen.viewer.AddDeformator(&d);
    screen.viewer.m_HideControls = true;
    screen.Draw();
    for (int y = 0; y < 3; y++) {
      for (int x = 0; x < 5; x++) {
        const unsigned char* p = image.Pixel(x, y);
        const Rgb expected = components < 3 ? Rgb{p[0], p[0], p[0]} : Rgb{p[0], p[1], p[2]};
        EXPECT_THAT(screen.AtLocal(0, (x + 0.5) / 5, (y + 0.5) / 3), IsColour(expected, 2))
            << x << "," << y;
      }
    }
  }
}

TEST(VezEvadezWindowGL, NameLabelIsDrawnAboveTheSquare) {
  R2Image image = QuadrantImage();
  Screen screen(300, 300, 1, 1);
  VezEvadezator d(image, "MMMM");
  screen.viewer.AddDeformator(&d);
  screen.Draw();
  const Rgb label = {128, 0, 0};
  // The text starts at a fifth of the square's width, just above its top edge.
  int found = 0;
  for (int y = 271; y < 300; y++)
    for (int x = 60; x < 240; x++) {
      const Rgb p = screen.At(x, y);
      if (std::abs(p.r - label.r) <= 2 && p.g == 0 && p.b == 0) found++;
    }
  EXPECT_GT(found, 20);
  for (int y = 271; y < 300; y++) EXPECT_THAT(screen.At(70, y), testing::Not(IsColour(kRed, 0)));

  // An unknown font draws nothing.
  screen.gl.MakeCurrent();
  glClear(GL_COLOR_BUFFER_BIT);
  screen.viewer.RenderText("MMMM", 0.1, 0.5, 0, 0, 0, 3);
  std::vector<unsigned char> blank = screen.gl.ReadBackRGB();
  for (unsigned char byte : blank) ASSERT_EQ(byte, 255);
}

// Labels of a 250-pixel cell beside an unnamed one: a label pixel right of
// x = 250 has run into the neighbour.
TEST(VezEvadezWindowGL, NameLabelsStayWithinTheirCells) {
  R2Image image = QuadrantImage();
  const char* names[] = {"As Rigid As Possible", "Lines TPS, no Moebius",
                         "A name far longer than any cell of this window could show"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Screen screen(500, 250, 2, 1);
    VezEvadezator named(image, name), unnamed(image, "");
    screen.viewer.AddDeformator(&named);
    screen.viewer.AddDeformator(&unnamed);
    screen.Draw();
    int found = 0, right = -1;
    for (int y = 226; y < 250; y++)
      for (int x = 0; x < 500; x++) {
        const Rgb p = screen.At(x, y);
        if (std::abs(p.r - 128) > 2 || p.g != 0 || p.b != 0) continue;
        found++;
        right = std::max(right, x);
      }
    EXPECT_GT(found, 20);
    EXPECT_LT(right, 250);
  }
}

TEST(VezEvadezWindowGL, PrintScreenWritesTheWindowAsJpeg) {
  R2Image image = QuadrantImage();
  Screen screen(320, 240, 2, 1);
  VezEvadezator a(image, "a"), b(image, "b");
  screen.viewer.AddDeformator(&a);
  screen.viewer.AddDeformator(&b);
  screen.Draw();
  vztest::TempDir dir;
  const std::string path = dir / "screen.jpg";
  screen.viewer.PrintScreen(path.c_str());

  R2Image written(path.c_str());
  ASSERT_EQ(written.Width(), 320);
  ASSERT_EQ(written.Height(), 240);
  ASSERT_EQ(written.NComponents(), 3);
  // JPEG is lossy: compare the middle of flat areas, with a margin.
  const struct {
    int cell;
    double lx, ly;
    Rgb colour;
  } probes[] = {{0, 0.25, 0.25, kRed},   {0, 0.75, 0.75, kYellow}, {1, 0.75, 0.25, kGreen},
                {1, 0.25, 0.75, kBlue},  {0, -0.08, 0.5, kWhite}};
  for (const auto& probe : probes) {
    const double wx = (probe.cell + 0.1 + 0.8 * probe.lx) / 2, wy = 0.1 + 0.8 * probe.ly;
    const int x = int(wx * 320), y = int(wy * 240);
    const RNRgb c = written.PixelRGB(x, y);
    const Rgb got = {int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5)};
    EXPECT_THAT(got, IsColour(probe.colour, 12)) << x << "," << y;
    EXPECT_THAT(screen.At(x, y), IsColour(probe.colour, 0));
  }
}

TEST(VezEvadezWindowGL, OpenedWindowForwardsItsCallbacksAndUndoesResizing) {
  VzPinDisplayLibraries();
  R2Image image = QuadrantImage();
  VezEvadezWindow viewer(240, 200, 1, 1);
  VezEvadezator d(image, "d");
  viewer.AddDeformator(&d);
  const char* argv[] = {"test", nullptr};
  viewer.OpenGlutWindow(1, argv);
  EXPECT_EQ(VezEvadezWindow::s_MainGLUTWindow, &viewer);
  EXPECT_GT(viewer.m_WindowID, 0);
  EXPECT_EQ(glutGetWindow(), viewer.m_WindowID);
  EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 240);
  EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 200);
  // The first display reloads the texture through the display callback.
  for (int i = 0; i < 20 && d.m_ReloadTexture; i++) glutMainLoopEvent();
  EXPECT_FALSE(d.m_ReloadTexture);

  {
    ConsoleCapture console;
    glutReshapeWindow(300, 200);
    // The X server answers the resize in its own time.
    EXPECT_TRUE(vztest::WaitUntil([&] {
      glutMainLoopEvent();
      return !console.Text().empty();
    }));
    EXPECT_EQ(console.Text(), "[WARNING] Cannot resize - not implemented. 300 x 200\n");
  }
  EXPECT_EQ(viewer.Width(), 240);
  // The window is put back to its size.
  EXPECT_TRUE(vztest::WaitUntil([&] {
    glutMainLoopEvent();
    return glutGet(GLUT_WINDOW_WIDTH) == 240 && glutGet(GLUT_WINDOW_HEIGHT) == 200;
  }));
  testing::internal::CaptureStdout();
  viewer.Resize(240, 200);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  glutDestroyWindow(viewer.m_WindowID);
  for (int i = 0; i < 4; i++) glutMainLoopEvent();
}

namespace {

// Records what the window asks of it; optionally places added points
// elsewhere, as a snapping deformer would.
class RecordingDeformator : public VezEvadezator {
 public:
  RecordingDeformator(R2Image& image, double snap = 0) : VezEvadezator(image, "rec"), snap(snap) {}
  void TweakParameter(double delta) override { tweaks.push_back(delta); }
  void ChangeMode(int mode) override { modes.push_back(mode); }
  void AddControlPoint(double x, double y, double* outX, double* outY) override {
    VezEvadezator::AddControlPoint(x + snap, y, outX, outY);
  }
  double snap;
  std::vector<double> tweaks;
  std::vector<int> modes;
};

// A viewer in its own GLUT window, so that the callbacks can run.
class InputTest : public testing::Test {
 protected:
  InputTest() : viewer(400, 200, 2, 1), a(image), b(image) {
    VzPinDisplayLibraries();
    viewer.AddDeformator(&a);
    viewer.AddDeformator(&b);
    const char* argv[] = {"test", nullptr};
    viewer.OpenGlutWindow(1, argv);
  }
  ~InputTest() override {
    glutDestroyWindow(viewer.m_WindowID);
    glutMainLoopEvent();
  }
  // Output of key presses at the window's pixel (x, y), y from the top.
  std::string Keys(const std::string& keys, int x = 100, int y = 100) {
    testing::internal::CaptureStdout();
    for (char key : keys) viewer.GLUTKeyboardCallback((unsigned char)key, x, y);
    return testing::internal::GetCapturedStdout();
  }

  R2Image image;
  VezEvadezWindow viewer;
  RecordingDeformator a, b;
};

}  // namespace

TEST_F(InputTest, SpaceAddsThePointToEveryDeformerAtTheSameLocalPosition) {
  // Pixel (300, 50) from the top: cell 1 at local (0.5, 0.8125).
  EXPECT_EQ(Keys(" ", 300, 50), "");
  const auto placed = testing::ElementsAre(testing::DoubleNear(0.5, 1e-12), 0.8125);
  EXPECT_THAT(a.m_ControlPointsOrigPos, placed);
  EXPECT_EQ(b.m_ControlPointsOrigPos, a.m_ControlPointsOrigPos);
  EXPECT_EQ(viewer.m_MouseX, 300);
  EXPECT_EQ(viewer.m_MouseY, 150);

  // A deformer that places it elsewhere is named; the point stays added.
  b.snap = 0.125;
  EXPECT_EQ(Keys(" ", 100, 100),
            "[WARNING] Deformator 1 failed to add control point at a proper spot\n");
  EXPECT_EQ(b.m_ControlPointsOrigPos.size(), 4u);
  EXPECT_DOUBLE_EQ(b.m_ControlPointsOrigPos[2], 0.5 + 0.125);

  // No deformer in the picked cell: nothing happens.
  VezEvadezWindow single(400, 200, 2, 2);
  single.AddDeformator(&a);
  single.AddControlPoint(0.75, 0.75);
  single.AddControlPoint(0.25, 1.0);
  EXPECT_EQ(a.m_ControlPointsOrigPos.size(), 4u);
}

TEST_F(InputTest, KeysReachEveryDeformer) {
  EXPECT_EQ(Keys("+_=-7"), "");
  EXPECT_THAT(a.tweaks, testing::ElementsAre(0.1, -0.1, 0.01, -0.01));
  EXPECT_THAT(b.tweaks, testing::ElementsAre(0.1, -0.1, 0.01, -0.01));
  EXPECT_THAT(b.modes, testing::ElementsAre(7));

  EXPECT_EQ(Keys("n"), "Snap Vertex To Non-White: 1\n");
  EXPECT_TRUE(a.m_SnapToNonWhite && b.m_SnapToNonWhite);
  EXPECT_EQ(Keys("n"), "Snap Vertex To Non-White: 0\n");

  const bool mesh = a.m_DrawMesh;
  Keys("mhl");
  EXPECT_NE(a.m_DrawMesh, mesh);
  EXPECT_NE(b.m_DrawMesh, mesh);
  EXPECT_TRUE(viewer.m_HideControls);
  EXPECT_FALSE(viewer.m_ShowLines);

  EXPECT_EQ(Keys("C"), "Key pressed = C\n");
  const std::string help = Keys("?");
  EXPECT_EQ(help, Keys("`"));
  EXPECT_THAT(help, testing::StartsWith("Image Deformation Controls: \n\t'h' - Show/Hide"));
  EXPECT_THAT(help, HasSubstr("(increase by .1)\n\t\t'='/'-' (increase by 0.01)\n"));
  EXPECT_THAT(help, testing::EndsWith("\t'7..0' - Toggle lines \n"));
  // 21 texts, all but the eighth ended by a line break, three holding one.
  EXPECT_EQ(Count(help, "\n"), 23);

  // p prints deformer 0 only; c drops every point.
  Keys(" ");
  EXPECT_EQ(Keys("p"), "\tInitCtrlPnts\t[0.5 0.5 ]\n\tDeformCtrlPnts\t[0.5 0.5 ]\n");
  Keys("c");
  EXPECT_TRUE(a.m_ControlPointsOrigPos.empty());
  EXPECT_TRUE(b.m_ControlPointsNewPos.empty());
}

TEST_F(InputTest, PressSelectsDragMovesReleaseDeselects) {
  std::vector<double> rest = {0.5, 0.5}, none;
  a.InitializeCtrlPntState(rest, none);
  b.InitializeCtrlPntState(rest, none);
  // The middle of cell 0 is pixel (100, 100); a right-button press selects too.
  viewer.GLUTMouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 100);
  EXPECT_EQ(a.m_SelectedCtrlPnt, 0);
  EXPECT_EQ(b.m_SelectedCtrlPnt, 0);
  EXPECT_EQ(viewer.m_ButtonDown[2], 1);
  viewer.m_Modifiers = 0;
  viewer.GLUTMotionCallback(120, 80);  // local (0.625, 0.625)
  EXPECT_THAT(a.m_ControlPointsNewPos, testing::ElementsAre(0.625, 0.625));
  EXPECT_THAT(b.m_ControlPointsNewPos, testing::ElementsAre(0.625, 0.625));
  viewer.GLUTMotionCallback(5, 80);  // the margin: outside the square
  EXPECT_THAT(a.m_ControlPointsNewPos, testing::ElementsAre(0.625, 0.625));
  viewer.GLUTMouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, 5, 80);
  EXPECT_EQ(a.m_SelectedCtrlPnt, -1);
  EXPECT_EQ(b.m_SelectedCtrlPnt, -1);
  EXPECT_EQ(viewer.m_ButtonDown[2], 0);
}

TEST_F(InputTest, ControlDragZoomsShiftDragPansAndXResets) {
  viewer.m_Modifiers = GLUT_ACTIVE_CTRL | GLUT_ACTIVE_SHIFT;
  viewer.m_MouseX = 0;
  viewer.m_MouseY = 0;
  viewer.GLUTMotionCallback(0, 0);  // from the bottom edge to the top edge
  EXPECT_DOUBLE_EQ(viewer.m_Zoom, 2.0);
  EXPECT_EQ(viewer.m_TransX, 0.0);

  viewer.m_Modifiers = GLUT_ACTIVE_SHIFT;
  viewer.GLUTMotionCallback(100, 50);  // a quarter of the width right, a quarter down
  EXPECT_DOUBLE_EQ(viewer.m_TransX, 0.25);
  EXPECT_DOUBLE_EQ(viewer.m_TransY, -0.25);
  EXPECT_DOUBLE_EQ(viewer.m_Zoom, 2.0);

  Keys("x");
  EXPECT_EQ(viewer.m_Zoom, 1.0);
  EXPECT_EQ(viewer.m_TransX, 0.0);
  EXPECT_EQ(viewer.m_TransY, 0.0);
}

TEST(VezEvadezWindowGL, ZoomScalesAboutTheSquaresCornerAndPanMovesEveryCell) {
  R2Image image = QuadrantImage();
  Screen screen(200, 200, 1, 1);
  VezEvadezator d(image, "d");
  screen.viewer.AddDeformator(&d);
  screen.viewer.m_HideControls = true;
  screen.viewer.m_Zoom = 2.0;
  screen.Draw();
  // The square now spans 20 .. 340: red covers the window's middle.
  EXPECT_THAT(screen.At(100, 100), IsColour(kRed, 0));
  EXPECT_THAT(screen.At(120, 120), IsColour(kRed, 0));
  EXPECT_THAT(screen.At(10, 100), IsColour(kWhite, 0));
  // Picking follows the zoom: the window's middle is a quarter into the square.
  double lx, ly;
  EXPECT_EQ(screen.viewer.PickDeformator(0.5, 0.5, lx, ly), 0);
  EXPECT_DOUBLE_EQ(lx, 0.25);
  EXPECT_DOUBLE_EQ(ly, 0.25);

  screen.viewer.m_Zoom = 1.0;
  screen.viewer.m_TransX = 0.25;
  screen.Draw();
  // Moved right by 50 pixels: 70 .. 230.
  EXPECT_THAT(screen.At(60, 100), IsColour(kWhite, 0));
  EXPECT_THAT(screen.At(80, 60), IsColour(kRed, 0));
  EXPECT_THAT(screen.At(195, 60), IsColour(kGreen, 0));
}
