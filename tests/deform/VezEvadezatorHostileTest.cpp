// Control points set up on top of others, batches that deform once, history
// replays with absurd records, and animation files that fail: the base class
// and the window's playback steps, without a display.
#include "VezEvadezator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "R2Image.h"
#include "VezEvadezWindow.h"
#include "VzShiftDeformator.h"
#include "VzTestFiles.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::KilledBySignal;
using testing::Not;

namespace {

// Builds a 2 x 2 mesh over the unit square with no transparency key, so its nine vertices have
// index i * 3 + j and vertex 8 is the corner (1, 1); the line the switch prints is captured and
// dropped, so later captures hold only the test's own output.
void MakeMesh(VezEvadezator& d) {
  testing::internal::CaptureStdout();
  d.SwitchMeshBasedDeformation(2, 2, true, false, RNRgb(0, 0, 0), -1.0, 0, 1, 0, 1);
  testing::internal::GetCapturedStdout();
}

// Splits on single spaces into the token list that history replays, coordinate reads and animation
// lines all take.
ZuStringList Tokens(const std::string& text) { return ZuString(text.c_str()).split(" "); }

}  // namespace

// A second InitializeCtrlPntState call appends its points after those already present, and its
// targets start at the first appended value, not at value 0.
TEST(ControlPointSetUp, TargetsGoToThePointsThisCallAdds) {
  R2Image image(4, 4, 3);
  VezEvadezator d(image, "d");
  std::vector<double> initial = {0.2, 0.2, 0.8, 0.8}, none;
  d.InitializeCtrlPntState(initial, none);
  // A one-point animation on top of the two initial points.
  std::vector<double> rest = {0.5, 0.5}, target = {0.6, 0.4};
  // The appended point starts at value index 4, the list's size before this call, so its target
  // fills values 4 and 5 and the two initial points stay at rest.
  d.InitializeCtrlPntState(rest, target);
  EXPECT_THAT(d.m_ControlPointsOrigPos, ElementsAre(0.2, 0.2, 0.8, 0.8, 0.5, 0.5));
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.2, 0.2, 0.8, 0.8, 0.6, 0.4));

  // Its later lines move its own point alone.
  d.MoveControlPointsFrom(4, {0.7, 0.3});
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.2, 0.2, 0.8, 0.8, 0.7, 0.3));
  // Starting at value 2 with two targets gives 2 + 2 = 4, not the list's 6 values, so the size
  // check aborts.
  EXPECT_EXIT(d.MoveControlPointsFrom(2, {0.7, 0.3}), KilledBySignal(SIGABRT),
              "firstValue \\+ targets.size\\(\\) == m_ControlPointsNewPos.size\\(\\)");
}

// VzShiftDeformator counts its prepares and deforms and keeps the shift it applied, so the test
// can see how often a batch triggers each.
TEST(ControlPointSetUp, ABatchPreparesAndDeformsOnceAfterItsLastPoint) {
  R2Image image(4, 4, 3);
  VzShiftDeformator d(image, "d");
  std::vector<double> rest, targets;
  // Point k rests at (0.001 (k + 1), 0.5) and targets 0.1 further right, so all 500 points move by
  // the same (0.1, 0) and shiftX comes out 0.1.
  for (int k = 0; k < 500; k++) {
    rest.push_back(0.001 * (k + 1));
    rest.push_back(0.5);
    targets.push_back(0.001 * (k + 1) + 0.1);
    targets.push_back(0.5);
  }
  d.InitializeCtrlPntState(rest, targets);
  // One prepare and one deform for 500 points: inside the batch that InitializeCtrlPntState opens,
  // neither runs per point.
  EXPECT_EQ(d.prepares, 1);
  EXPECT_EQ(d.deforms, 1);
  EXPECT_EQ(d.m_ControlPointsNewPos, targets);
  EXPECT_NEAR(d.shiftX, 0.1, 1e-12);

  // Outside a batch every change runs as before.
  double x, y;
  // With no batch open, adding a point prepares at once (1 to 2), and moving the selected point
  // deforms at once (1 to 2).
  d.AddControlPoint(0.9, 0.9, &x, &y);
  EXPECT_EQ(d.prepares, 2);
  d.SelectControlPoint(0.9, 0.9);
  d.MoveSelectedControlPoint(0.95, 0.9);
  EXPECT_EQ(d.deforms, 2);

  // Batches nest: only the outermost end deforms.
  d.BeginControlPointBatch();
  d.BeginControlPointBatch();
  std::vector<double> all = d.m_ControlPointsNewPos;
  d.MoveAllControlPoints(all);
  d.EndControlPointBatch();
  EXPECT_EQ(d.deforms, 2);
  EXPECT_TRUE(d.InControlPointBatch());
  d.EndControlPointBatch();
  EXPECT_EQ(d.deforms, 3);
  EXPECT_FALSE(d.InControlPointBatch());
  EXPECT_EXIT(d.EndControlPointBatch(), KilledBySignal(SIGABRT), "m_ControlPointBatch > 0");
}

// Each record is the value count 2, a rest x and y, then a target x and y, so 2000 records make
// 10000 tokens.
TEST(HistoryReplay, ALongHistoryIsPrintedOnceWhenTheReplayEnds) {
  R2Image image(4, 4, 3);
  VezEvadezator d(image, "d");
  MakeMesh(d);
  const int records = 2000;
  for (int r = 0; r < records; r++) {
    for (const char* token : {"2", "0.5", "0.5", "0.5", "0.6"}) d.m_History.push_back(token);
  }
  const std::string whole = d.m_History.join(" ").toStdString();
  testing::internal::CaptureStdout();
  // Although 2000 records are baked, the output is one header and one History line, and the
  // history ends with the same 10000 tokens, not a second copy appended.
  d.DeformUsingHistory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Deformation History:\n\tHistory [" + whole + "]\n");
  EXPECT_EQ(d.m_History.count(), 5 * records);
}

// Value 3 of the first record is its target x; each case replaces it, and the second record, which
// moves x from 0.5 to 0.6, stays the same.
TEST(HistoryReplay, RecordsWithAbsurdPositionsAreSkippedWithAWarning) {
  struct Case {
    const char* value;
    const char* warning;  // null: the record is baked
  };
  const Case cases[] = {
      {"1e308", "History record 1: value 3 (1e308) is outside [-1e6, 1e6]; record skipped"},
      {"-1e7", "History record 1: value 3 (-1e7) is outside [-1e6, 1e6]; record skipped"},
      {"1000000.5", "value 3 (1000000.5) is outside"},
      {"0.75", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    R2Image image(4, 4, 3);
    VzShiftDeformator d(image, "d");
    MakeMesh(d);
    d.m_History = Tokens(std::string("2 0.5 0.5 ") + c.value + " 0.5 2 0.5 0.5 0.6 0.5");
    testing::internal::CaptureStdout();
    d.DeformUsingHistory();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The second record is baked either way: it shifts the mesh by 0.1.
    const double firstShift = c.warning ? 0.0 : 0.25;
    EXPECT_NEAR(d.m_Vertices[0].m_fRestX, firstShift + 0.1, 1e-12);
    if (c.warning) {
      EXPECT_THAT(printed, HasSubstr(c.warning));
      EXPECT_THAT(printed, HasSubstr("[WARNING] History record 1: "));
      // The skipped record is dropped from the history, leaving the second record's five tokens
      // alone.
      EXPECT_EQ(d.m_History.join(" "), "2 0.5 0.5 0.6 0.5");
    } else {
      EXPECT_THAT(printed, Not(HasSubstr("[WARNING]")));
      EXPECT_EQ(d.m_History.count(), 10);
    }
  }
}

// Rest x -1e6 and target x 1e6 each pass the bound, but the shift of 2e6 would carry vertex 8 from
// x = 1 to 2000001, so the whole bake is refused.
TEST(HistoryReplay, ABakeThatWouldLeaveTheMeshAbsurdIsRefused) {
  R2Image image(4, 4, 3);
  VzShiftDeformator d(image, "d");
  MakeMesh(d);
  // Every position is within bounds, but the shift takes the mesh past them.
  d.m_History = Tokens("2 -1e6 0 1e6 0");
  testing::internal::CaptureStdout();
  d.DeformUsingHistory();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_THAT(printed, HasSubstr("[WARNING] The deformation moves the mesh beyond [-1e6, 1e6]"));
  EXPECT_EQ(d.m_History.count(), 0);
  EXPECT_EQ(d.m_Vertices[8].m_fRestX, 1.0);
  EXPECT_EQ(d.m_Vertices[8].m_fX, 1.0);
}

// VezReadCoordinates reads the whole list or nothing: on a problem it returns false, leaves values
// empty and names the first bad value, counting from 1; 1e6 and -1e6 themselves pass.
TEST(Coordinates, NumbersAreReadWithinTheirBound) {
  struct Case {
    const char* text;
    const char* problem;  // null: read
  };
  const Case cases[] = {
      {"0.5 -0.25 1e6 -1e6", nullptr},
      {"0.5 abc", "value 2 (abc) is not a number"},
      {"nan 0.5", "value 1 (nan) is not a number"},
      {"0.5 inf", "value 2 (inf) is not a number"},
      {"-inf", "value 1 (-inf) is not a number"},
      {"1e400", "value 1 (1e400) is not a number"},
      {"0 1e308", "value 2 (1e308) is outside [-1e6, 1e6]"},
      {"-1000001", "value 1 (-1000001) is outside [-1e6, 1e6]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<double> values;
    ZuString problem;
    // 1e400 overflows a double and is reported as not a number, like nan and inf.
    const bool read = VezReadCoordinates(Tokens(c.text), values, problem);
    EXPECT_EQ(read, c.problem == nullptr);
    if (c.problem) {
      EXPECT_EQ(problem.toStdString(), c.problem);
      EXPECT_TRUE(values.empty());
    } else {
      EXPECT_THAT(values, ElementsAre(0.5, -0.25, 1e6, -1e6));
    }
  }
}

TEST(AnimationPlayback, LaterLinesAreAppliedOrRefused) {
  struct Case {
    const char* line;
    VezEvadezWindow::AnimationLine result;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {"0.6 0.4", VezEvadezWindow::ANIMATION_LINE_APPLIED, nullptr},
      {"0.6", VezEvadezWindow::ANIMATION_LINE_SHORT, nullptr},
      {"", VezEvadezWindow::ANIMATION_LINE_SHORT, nullptr},
      {"0.6 1e308", VezEvadezWindow::ANIMATION_LINE_REFUSED,
       "Animation line 3: value 2 (1e308) is outside [-1e6, 1e6]; skipped"},
      {"nan 0.4", VezEvadezWindow::ANIMATION_LINE_REFUSED, "value 1 (nan) is not a number"},
      {"0.6 -inf", VezEvadezWindow::ANIMATION_LINE_REFUSED, "value 2 (-inf) is not a number"},
      {"0.6 0.4 0.1 0.1", VezEvadezWindow::ANIMATION_LINE_REFUSED, "more than the 2 of line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    R2Image image(4, 4, 3);
    VezEvadezator initial(image, "initial"), fresh(image, "fresh"), cleared(image, "cleared");
    std::vector<double> two = {0.2, 0.2, 0.8, 0.8}, none;
    initial.InitializeCtrlPntState(two, none);
    std::vector<VezEvadezator*> deformators = {&initial, &fresh, &cleared};
    std::vector<size_t> firstValues;
    std::vector<double> rest = {0.5, 0.5};
    for (VezEvadezator* d : deformators) {
      // Each first value is the size before the point is added: 4 for initial, 0 for fresh and for
      // cleared.
      firstValues.push_back(d->m_ControlPointsNewPos.size());
      d->InitializeCtrlPntState(rest, rest);
    }
    // A deformer whose points were dropped since cannot take the line.
    cleared.ClearControls(false);

    testing::internal::CaptureStdout();
    const VezEvadezWindow::AnimationLine result =
        VezEvadezWindow::ApplyAnimationLine(Tokens(c.line), 3, 2, deformators, firstValues);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    if (c.warning) {
      EXPECT_THAT(printed, HasSubstr(c.warning));
    }
    // An applied line lands in values 4 and 5 of initial and 0 and 1 of fresh; cleared, left with
    // 0 values, is skipped with a warning that numbers it 2, counting the list from 0.
    if (c.result == VezEvadezWindow::ANIMATION_LINE_APPLIED) {
      EXPECT_THAT(initial.m_ControlPointsNewPos, ElementsAre(0.2, 0.2, 0.8, 0.8, 0.6, 0.4));
      EXPECT_THAT(fresh.m_ControlPointsNewPos, ElementsAre(0.6, 0.4));
      EXPECT_THAT(printed, HasSubstr("[WARNING] Animation line 3: deformator 2 has 0 control "
                                     "point values, not 2; skipped for it"));
    } else {
      // Short and refused lines change no deformer: every target is still its rest.
      EXPECT_THAT(initial.m_ControlPointsNewPos, ElementsAre(0.2, 0.2, 0.8, 0.8, 0.5, 0.5));
      EXPECT_THAT(fresh.m_ControlPointsNewPos, ElementsAre(0.5, 0.5));
    }
  }
}

// A stream that fails without reaching end of file ends the animation as the end would: a warning,
// the termination line and the frame reset to -1.
TEST(AnimationPlayback, AFailedReadEndsTheAnimationLikeTheEndOfTheFile) {
  VezEvadezWindow window(100, 100, 1, 1);
  // A folder opens as a stream but every read fails without reaching an end.
  window.m_AnimStream = new std::ifstream(::testing::TempDir().c_str());
  // One read puts the folder stream into its failed state before the update checks it.
  window.m_AnimStream->get();
  ASSERT_TRUE(VezEvadezWindow::AnimationReadFailed(*window.m_AnimStream));
  window.m_AnimFrame = 3;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(window.AnimationUpdate());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_THAT(printed, HasSubstr("[WARNING] Cannot read line "));
  EXPECT_THAT(printed, HasSubstr("Animation Terminated!\n"));
  EXPECT_EQ(window.m_AnimFrame, -1);
  delete window.m_AnimStream;
}

// Animation aborts with a message naming the problem when the start path is a folder or a device,
// or a line holds a value that is not a number or lies outside [-1e6, 1e6].
TEST(AnimationPlayback, FilesThatCannotStartAnAnimationStopTheProgram) {
  struct Case {
    const char* text;  // null: the path is a folder or the device
    const char* device;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, nullptr, "is a folder"},
      // Devices never end: their lines would fill the memory or the disk.
      {nullptr, "/dev/zero", "/dev/zero is a device, not a file"},
      {nullptr, "/dev/urandom", "/dev/urandom is a device, not a file"},
      {"0.5 0.5\n1e308 0.5\n", nullptr, "line 2: value 1 (1e308) is outside [-1e6, 1e6]"},
      {"nan 0.5\n0.5 0.5\n", nullptr, "line 1: value 1 (nan) is not a number"},
      {"0.5 inf\n0.5 0.5\n", nullptr, "line 1: value 2 (inf) is not a number"},
      {"0.5 0.5\n0.5 -1e400\n", nullptr, "line 2: value 2 (-1e400) is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const vztest::TempDir folder;
    // A case without a device uses the temporary folder itself; a case with text writes start.anim
    // inside it and uses that file.
    std::string path = c.device ? c.device : folder.Path();
    if (c.text) path = folder.Write("start.anim", c.text);
    VezEvadezWindow window(100, 100, 1, 1);
    EXPECT_EXIT(window.Animation(path.c_str(), "out/", "Anim"), KilledBySignal(SIGABRT),
                HasSubstr(c.message));
  }
}
