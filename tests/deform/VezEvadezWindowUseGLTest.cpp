// The window as a user meets it: keys and mouse through the GLUT callbacks
// of an opened window, zoomed, panned and resized, and the frames read back.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ParamParser.h"
#include "R2Image.h"
#include "VezEvadez.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "VzGLTest.h"
#include "VzTestParams.h"
#include "VzTestWait.h"

using testing::HasSubstr;

namespace {

// Pure blue is the colour of a control point's target; the image has none.
const unsigned char kTarget[3] = {0, 0, 255};

// A 16 x 16 checker: red squares between dark olive ones on the left half
// and light olive ones on the right.
R2Image CheckerImage() {
  R2Image image(16, 16, 3);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      const bool odd = (x / 4 + y / 4) % 2 == 1;
      const double grey = x < 8 ? 0.3 : 0.6;
      image.SetPixelRGB(x, y, odd ? RNRgb(1, 0, 0) : RNRgb(grey, grey, 0.1 + grey / 2));
    }
  return image;
}

// The whole window's back buffer, bottom row first.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* At(int x, int y) const { return rgb.data() + 3 * (y * width + x); }

  // The centre of the pixels of colour c within radius of (x, y), in pixel
  // units from the lower left corner; false when there are fewer than four.
  bool Centre(const unsigned char* c, double x, double y, double radius, double& cx,
              double& cy) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = 0; py < height; py++)
      for (int px = 0; px < width; px++) {
        if (std::hypot(px + 0.5 - x, py + 0.5 - y) > radius) continue;
        const unsigned char* p = At(px, py);
        if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2]) continue;
        sx += px + 0.5;
        sy += py + 0.5;
        n++;
      }
    if (n < 4) return false;
    cx = sx / n;
    cy = sy / n;
    return true;
  }
};

// A viewer in its own GLUT window, driven through the callbacks GLUT calls.
// Positions are GLUT's: pixels from the window's top left corner.
class Session {
 public:
  Session(int width, int height, int cols, int rows) : viewer(width, height, cols, rows) {}
  ~Session() {
    if (viewer.m_WindowID > 0) {
      glutDestroyWindow(viewer.m_WindowID);
      for (int i = 0; i < 4; i++) glutMainLoopEvent();
    }
  }

  void Open() {
    VzPinDisplayLibraries();
    const char* argv[] = {"test", nullptr};
    viewer.OpenGlutWindow(1, argv);
    for (int i = 0; i < 4; i++) glutMainLoopEvent();
  }

  std::string Key(unsigned char key, int x, int y) {
    testing::internal::CaptureStdout();
    viewer.GLUTKeyboardCallback(key, x, y);
    return testing::internal::GetCapturedStdout();
  }
  // A press, a drag through the given steps and a release, without modifiers.
  void Drag(int x, int y, const std::vector<std::pair<int, int>>& steps) {
    testing::internal::CaptureStdout();
    viewer.GLUTMouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    viewer.m_Modifiers = 0;
    for (const auto& step : steps) {
      viewer.GLUTMotionCallback(step.first, step.second);
      x = step.first;
      y = step.second;
    }
    viewer.GLUTMouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
    testing::internal::GetCapturedStdout();
  }

  // Draws as the display callback does and reads the back buffer of the
  // window as large as the window system has it.
  Frame Draw() {
    glutSetWindow(viewer.m_WindowID);
    testing::internal::CaptureStdout();
    viewer.Draw();
    testing::internal::GetCapturedStdout();
    glFinish();
    Frame frame;
    frame.width = glutGet(GLUT_WINDOW_WIDTH);
    frame.height = glutGet(GLUT_WINDOW_HEIGHT);
    frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
  }

  // Lets the X server and GLUT exchange events until the window has size
  // and the viewer has been told so.
  bool SettleAt(int width, int height) {
    return vztest::WaitUntil([&] {
      glutMainLoopEvent();
      return glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height &&
             s_Reshaped[0] == width && s_Reshaped[1] == height;
    });
  }

  // Reshapes reach the viewer through here. With s_Refuse the viewer is only
  // told the size, as when a window manager refuses to undo a resize.
  void WatchReshapes() {
    s_Reshaped[0] = viewer.Width();
    s_Reshaped[1] = viewer.Height();
    glutReshapeFunc([](int width, int height) {
      s_Reshaped[0] = width;
      s_Reshaped[1] = height;
      if (!s_Refuse) {
        GLUTResize(width, height);
        return;
      }
      ConsoleCapture quiet;
      VezEvadezWindow::s_MainGLUTWindow->Resize(width, height);
    });
  }
  static int s_Reshaped[2];
  static bool s_Refuse;

  VezEvadezWindow viewer;
};

int Session::s_Reshaped[2] = {0, 0};
bool Session::s_Refuse = false;

// Presses on the target drawn nearest to GLUT position (x, y) and drags it
// by (dx, dy) pixels; then the target must be drawn under the mouse.
void DragDrawnTargetAndFindItUnderTheMouse(Session& s, int x, int y, int dx, int dy) {
  const Frame before = s.Draw();
  double cx = 0, cy = 0;
  ASSERT_TRUE(before.Centre(kTarget, x, before.height - y, 12, cx, cy)) << "no target near the mouse";
  const int px = (int)std::lround(cx), py = before.height - (int)std::lround(cy);
  s.Drag(px, py, {{px + dx / 2, py + dy / 2}, {px + dx, py + dy}});
  const Frame after = s.Draw();
  ASSERT_TRUE(after.Centre(kTarget, px + dx, after.height - (py + dy), 12, cx, cy))
      << "the target did not follow the drag";
  EXPECT_NEAR(cx, px + dx, 1.0);
  EXPECT_NEAR(cy, after.height - (py + dy), 1.0);
}

}  // namespace

TEST(VezEvadezWindowUse, PointsAreAddedPickedAndDraggedWhereTheyAreDrawn) {
  struct Case {
    double zoom, panX, panY;
    int x, y;  // where SPACE adds the point, GLUT pixels
  };
  const Case cases[] = {
      {1.0, 0.0, 0.0, 200, 200},  {2.0, 0.0, 0.0, 300, 200},    {0.75, 0.1, -0.05, 250, 250},
      {1.5, -0.2, 0.1, 500, 150}, {1.0, 0.25, 0.125, 500, 260},
  };
  R2Image image = CheckerImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", pan " << c.panX << " " << c.panY);
    Session s(800, 400, 2, 1);
    VezEvadezator a(image, "a"), b(image, "b");
    s.viewer.AddDeformator(&a);
    s.viewer.AddDeformator(&b);
    s.Open();
    s.viewer.m_Zoom = c.zoom;
    s.viewer.m_TransX = c.panX;
    s.viewer.m_TransY = c.panY;
    EXPECT_EQ(s.Key(' ', c.x, c.y), "");
    ASSERT_EQ(a.m_ControlPointsNewPos.size(), 2u);
    EXPECT_EQ(b.m_ControlPointsNewPos, a.m_ControlPointsNewPos);
    // Added under the mouse, then picked and dragged there.
    DragDrawnTargetAndFindItUnderTheMouse(s, c.x, c.y, 24, -16);
    EXPECT_EQ(b.m_ControlPointsNewPos, a.m_ControlPointsNewPos);
  }
}

TEST(VezEvadezWindowUse, AResizeIsUndoneAndARefusedOneStillPicksWhatIsDrawn) {
  R2Image image = CheckerImage();
  Session s(400, 200, 2, 1);
  VezEvadezator a(image, "a"), b(image, "b");
  s.viewer.AddDeformator(&a);
  s.viewer.AddDeformator(&b);
  std::vector<double> rest = {0.5, 0.3}, none;
  a.InitializeCtrlPntState(rest, none);
  b.InitializeCtrlPntState(rest, none);
  s.Open();
  s.WatchReshapes();

  // The window is put back, with one warning.
  {
    ConsoleCapture console;
    glutReshapeWindow(300, 260);
    // The X server answers in its own time.
    ASSERT_TRUE(vztest::WaitUntil([&] {
      glutMainLoopEvent();
      return !console.Text().empty();
    }));
    ASSERT_TRUE(s.SettleAt(400, 200));
    EXPECT_EQ(console.Text(), "[WARNING] Cannot resize - not implemented. 300 x 260\n");
  }
  DragDrawnTargetAndFindItUnderTheMouse(s, 100, 200 - 68, 10, -10);

  // A window manager that keeps another size: the drawing stays at the
  // bottom left, and presses, measured from the real top, still find it.
  Session::s_Refuse = true;
  struct Size {
    int width, height;
  };
  for (const Size& size : {Size{520, 330}, Size{330, 150}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    glutReshapeWindow(size.width, size.height);
    ASSERT_TRUE(s.SettleAt(size.width, size.height));
    const double x = 0.1 * 200 + a.m_ControlPointsNewPos[0] * 160;
    const double y = 0.1 * 200 + a.m_ControlPointsNewPos[1] * 160;
    DragDrawnTargetAndFindItUnderTheMouse(s, (int)x, size.height - (int)y, -12, -8);
  }
  Session::s_Refuse = false;

  // Asked again for a size it was already asked to undo, the window neither
  // warns nor asks again: a window manager that refuses gets no loop.
  testing::internal::CaptureStdout();
  s.viewer.GLUTResizeCallback(500, 300);
  s.viewer.GLUTResizeCallback(500, 300);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[WARNING] Cannot resize - not implemented. 500 x 300\n");
  ASSERT_TRUE(s.SettleAt(400, 200));
}

namespace {

// Every deformer type the factory makes, on one 10 x 10 mesh.
const char* const kEveryMethod = R"(General:
	DeformSetting	Mesh
	Deformators	[Similarity MeanValue Rigid QCNone QCAffine QCMeanValue QCMoebius QCMLS Lines LinesNoMoebius ARAP ARAPRescale ARAPQuasiConf Null]
MeanValue:
	Type	DeformMeanValueCoords
Similarity:
	Type	DeformMLS
	MLSType	MLS_FIT_SIMILARITY
Rigid:
	Type	DeformMLS
	MLSType	MLS_RIGID
QCNone:
	Type	DeformQuasiConf
QCAffine:
	Type	DeformQuasiConf
	InterOp	AffineQuad
QCMeanValue:
	Type	DeformQuasiConf
	InterOp	MeanValCoords
QCMoebius:
	Type	DeformQuasiConf
	InterOp	ThinPlateSplines
QCMLS:
	Type	DeformQuasiConf
	InterOp	MovingLeastSquares
Lines:
	Type	DeformQuasiConf
	InterOp	FixedLinesTPS
LinesNoMoebius:
	Type	DeformQuasiConf
	InterOp	FixedLinesTPSNoQuasiConf
ARAP:
	Type	DeformAsRigidAsPossible
ARAPRescale:
	Type	DeformAsRigidAsPossible
	Rescale	true
ARAPQuasiConf:
	Type	DeformAsRigidAsPossible
	QuasiConf	true
	Rescale	true
Null:
	Type	NullDeformator
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[10 10]
	DefaultRect	[0 1 0 1]
)";

const int kCols = 5, kRows = 3, kCell = 150;

// GLUT position of local (lx, ly) in cell 0 of the unzoomed grid.
std::pair<int, int> InCell0(double lx, double ly) {
  const int x = (int)std::lround((0.1 + 0.8 * lx) * kCell);
  const int y = (int)std::lround((0.1 + 0.8 * ly) * kCell);
  return {x, kRows * kCell - y};
}

// Number of pixels of cell i's deformer square that differ.
int Differing(const Frame& a, const Frame& b, int i) {
  const int x0 = (i % kCols) * kCell + kCell / 10, y0 = (i / kCols) * kCell + kCell / 10;
  int n = 0;
  for (int y = y0; y < y0 + kCell * 8 / 10; y++)
    for (int x = x0; x < x0 + kCell * 8 / 10; x++)
      if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) n++;
  return n;
}

}  // namespace

TEST(VezEvadezWindowUse, ClearAfterADragShowsEveryMethodAtRest) {
  R2Image image = CheckerImage();
  ParamParser params = vztest::ParamsFromText(kEveryMethod);
  bool ok = false;
  const ZuStringList modules = params.GetStrValues("General", "Deformators", ok);
  ASSERT_TRUE(ok);
  std::vector<std::unique_ptr<VezEvadezator>> deformators;
  Session s(kCols * kCell, kRows * kCell, kCols, kRows);
  testing::internal::CaptureStdout();
  for (int i = 0; i < modules.count(); i++) {
    deformators.emplace_back(GetDeformator(params, modules[i], image));
    s.viewer.AddDeformator(deformators.back().get());
  }
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(deformators.size(), 14u);
  s.Open();
  s.viewer.m_HideControls = true;
  const Frame atRest = s.Draw();

  // Four points on mesh vertices; the upper right one dragged out.
  const double quad[4][2] = {{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}};
  for (const auto& p : quad) {
    const auto at = InCell0(p[0], p[1]);
    s.Key(' ', at.first, at.second);
  }
  for (const auto& d : deformators) ASSERT_EQ(d->m_ControlPointsOrigPos.size(), 8u);
  const auto from = InCell0(0.7, 0.7), to = InCell0(0.8, 0.85);
  s.Drag(from.first, from.second, {{from.first + 5, from.second - 5}, to});
  const Frame dragged = s.Draw();
  for (size_t i = 0; i < deformators.size(); i++) {
    // The null deformer and the quasi-conformal one without an operator
    // never move the image.
    const std::string module = modules[(int)i].c_str();
    const bool still = module == "Null" || module == "QCNone";
    EXPECT_EQ(Differing(dragged, atRest, (int)i) > 100, !still) << module;
  }

  s.Key('c', from.first, from.second);
  const Frame cleared = s.Draw();
  for (size_t i = 0; i < deformators.size(); i++) {
    const VezEvadezator& d = *deformators[i];
    SCOPED_TRACE(modules[(int)i].c_str());
    EXPECT_EQ(Differing(cleared, atRest, (int)i), 0);
    int offRest = 0;
    for (const VezEvadezator::ImgVertex& v : d.m_Vertices)
      offRest += v.m_fX != v.m_fRestX || v.m_fY != v.m_fRestY;
    EXPECT_EQ(offRest, 0);
  }

  // A point added again snaps to a vertex at rest, in every cell alike.
  const auto again = InCell0(0.7, 0.7);
  const std::string added = s.Key(' ', again.first, again.second);
  EXPECT_THAT(added, HasSubstr("actual=[0.7, 0.7]"));
  EXPECT_THAT(added, testing::Not(HasSubstr("[WARNING]")));
  for (const auto& d : deformators) {
    EXPECT_THAT(d->m_ControlPointsOrigPos, testing::ElementsAre(0.7, 0.7)) << d->m_Name.c_str();
  }
}

TEST(VezEvadezWindowUse, SavingWithACellWithoutAMeshWarnsAndGoesOn) {
  R2Image image = CheckerImage();
  Session s(400, 200, 2, 1);
  VezEvadezator mesh(image, "mesh"), pixel(image, "pixel");
  testing::internal::CaptureStdout();
  mesh.SwitchMeshBasedDeformation(4, 4, false, false, RNRgb(0, 0, 0), -1, 0, 1, 0, 1);
  testing::internal::GetCapturedStdout();
  s.viewer.AddDeformator(&mesh);
  s.viewer.AddDeformator(&pixel);
  s.Open();
  s.Key(' ', 100, 100);
  s.Drag(100, 100, {{110, 90}});
  EXPECT_EQ(s.Key('s', 100, 100),
            "Deformation History:\n\tHistory [2 0.5 0.5 0.5625 0.5625]\n"
            "[WARNING] pixel has no mesh to save the deformation into; its control points are "
            "cleared\n");
  EXPECT_TRUE(pixel.m_ControlPointsOrigPos.empty());
  EXPECT_TRUE(mesh.m_ControlPointsOrigPos.empty());
  EXPECT_EQ(pixel.m_History.count(), 0);
  // Both cells go on with the same points.
  EXPECT_EQ(s.Key(' ', 300, 60), "");
  EXPECT_EQ(pixel.m_ControlPointsOrigPos, mesh.m_ControlPointsOrigPos);
  EXPECT_EQ(pixel.m_ControlPointsOrigPos.size(), 2u);
}
