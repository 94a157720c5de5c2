// The program run for real: start-up checks, animation frames on disk, and
// keys and mouse driven through the X server with xdotool. The whole binary
// runs under its own Xvfb display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "R2Image.h"
#include "VzProcess.h"
#include "VzTestFiles.h"
#include "VzTestWait.h"
#include "VzXdo.h"

using testing::HasSubstr;
using testing::Not;

namespace {

using vztest::ProgramWindow;
using vztest::TempDir;
using vztest::WaitUntil;
using vztest::WriteFile;

std::vector<std::string> Files(const TempDir& dir, const std::string& prefix) {
  return vztest::FilesStartingWith(dir.Path(), prefix);
}

// One run of vezevadez with its console in files of `dir`.
class Program : public VzRunningProcess {
 public:
  Program(const TempDir& dir, const std::vector<std::string>& args)
      : VzRunningProcess(WithProgram(args), dir, {VzWithoutLeakReport()}) {}

 private:
  static std::vector<std::string> WithProgram(std::vector<std::string> args) {
    args.insert(args.begin(), VZ_PROGRAM);
    return args;
  }
};

std::string Card() { return std::string(VZ_SOURCE_DIR) + "/examples/testcard.bmp"; }

// A window of one null deformer over the test card.
std::string OneCell(const std::string& extra = "", const char* deformType = "DEFORM_REGULAR_MESH") {
  return "General:\n WindowDims [160 120]\n ColsRows [1 1]\n Image " + Card() +
         "\n Deformators [Null]\n DeformSetting S\n" + extra +
         "\nNull:\n Type NullDeformator\nS:\n DeformType " + deformType +
         "\n MeshResolution [4 4]\n DefaultRect [0 1 0 1]\n";
}

struct Frames {
  std::vector<std::string> names;
  std::string out, err;
  int status;
};

// Plays an animation file in a one-cell window, ends the program with ESC
// once the animation has ended, and lists the frames written.
Frames Play(const std::string& animation, const std::string& extra = "") {
  TempDir dir;
  WriteFile(dir / "anim.txt", animation);
  WriteFile(dir / "params.txt", OneCell(extra + " AnimationFile " + (dir / "anim.txt") +
                                        "\n AnimationOutput " + dir.Path() + "/frames-\n"));
  Program program(dir, {dir / "params.txt"});
  Frames frames;
  if (program.WaitFor("Animation Terminated!")) {
    ProgramWindow mouse;
    EXPECT_TRUE(mouse.Found());
    mouse.MoveTo(80, 60);
    mouse.Key("Escape");
  }
  frames.status = program.Wait();
  frames.out = program.Out();
  frames.err = program.Err();
  frames.names = Files(dir, "frames-");
  for (const std::string& name : frames.names) {
    R2Image frame((dir / name).c_str());
    EXPECT_EQ(frame.Width(), 160) << name;
    EXPECT_EQ(frame.Height(), 120) << name;
  }
  return frames;
}

const std::string kLine1 = "0.25 0.25 0.75 0.75\n";

}  // namespace

TEST(Program, AnimationWritesOneFramePerAppliedLine) {
  struct Case {
    std::string animation;
    std::vector<std::string> frames;
  };
  const std::string a = "0.3 0.25 0.75 0.7\n", b = "0.35 0.25 0.75 0.65\n";
  const std::vector<std::string> three = {"frames-Anim000000.jpg", "frames-Anim000001.jpg",
                                          "frames-Anim000002.jpg"};
  const Case cases[] = {
      {kLine1 + a, {"frames-Anim000000.jpg"}},
      // Without a final line break the last line is applied but not written.
      {kLine1 + a + b + a + "0.3 0.3 0.7 0.7", three},
      // An empty line writes the same frame number again.
      {kLine1 + a + b + "\n" + a, three},
      // A line far longer than any line buffer is read whole.
      {kLine1 + a + "0.3 0.25 0.75 0.7" + std::string(20000, ' ') + "\n", {three[0], three[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation.substr(0, 120));
    Frames frames = Play(c.animation);
    EXPECT_EQ(frames.names, c.frames);
    EXPECT_THAT(frames.out, HasSubstr("Initializing anim: 4 4\n"));
    EXPECT_EQ(VzCount(frames.out, "Animation Terminated!\n"), 1);
    EXPECT_EQ(frames.status, 0) << frames.err;
  }
}

TEST(Program, AnimationLinesThatDoNotFitAreSkippedWithAWarning) {
  // More values than line 1.
  Frames longer = Play(kLine1 + kLine1 + "0.3 0.3 0.7 0.7 0.5 0.5\n" + kLine1);
  EXPECT_THAT(longer.out, HasSubstr("[WARNING] Animation line 3 "));
  EXPECT_EQ(longer.names.size(), 3u);
  EXPECT_EQ(longer.status, 0);

  // Deformers that already hold control points: the lines move the
  // animation's own points, which come after them.
  Frames extra = Play(kLine1 + kLine1 + kLine1, " InitCtrlPnts [0.5 0.5]\n");
  EXPECT_THAT(extra.out, Not(HasSubstr("[WARNING]")));
  EXPECT_EQ(extra.names.size(), 2u);
  EXPECT_EQ(extra.status, 0);
}

TEST(Program, BrokenAnimationFilesStopBeforeAnyFrame) {
  struct Case {
    const char* animation;  // null: no file at all
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {nullptr, {"Cannot open animation file", "anim.txt"}},
      {"0.25 0.25 0.75 0.75\n0.3 0.3\n", {"anim.txt, line 2", "line 1 holds 4"}},
      {"0.25 0.25 abc 0.75\n0.3 0.3 0.7 0.7\n", {"anim.txt, line 1", "abc"}},
      {"0.25 0.25 0.75\n0.3 0.3 0.7\n", {"anim.txt, line 1", "pairs"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.animation) WriteFile(dir / "anim.txt", c.animation);
    WriteFile(dir / "params.txt", OneCell(" AnimationFile " + (dir / "anim.txt") +
                                          "\n AnimationOutput " + dir.Path() + "/frames-\n"));
    Program program(dir, {dir / "params.txt"});
    const int status = program.Wait();
    EXPECT_EQ(status, -SIGABRT);
    for (const std::string& m : c.messages) EXPECT_THAT(program.Err(), HasSubstr(m));
    EXPECT_TRUE(Files(dir, "frames-").empty());
  }

  // A bad number on a later line skips that line, naming it.
  Frames late = Play(kLine1 + kLine1 + kLine1 + "0.1 0.2 x 0.4\n");
  EXPECT_EQ(late.status, 0);
  EXPECT_THAT(late.out, HasSubstr("[WARNING] Animation line 4: value 3 (x) is not a number; skipped"));
  EXPECT_EQ(late.names.size(), 3u);
}

TEST(Program, AnimationOutputFolderIsMadeOrTheAnimationStops) {
  struct Case {
    const char* name;
    std::string output;  // AnimationOutput; DIR stands for the test's folder
    std::string folder;  // where the frames go, inside the test's folder
    std::string frameNames;
    int status;
    std::vector<std::string> written;
    std::string message;  // on the error stream
  };
  const Case cases[] = {
      {"missing folders are made", "DIR/new/deeper/frames-", "new/deeper", "frames-", 0,
       {"frames-Anim000000.jpg", "frames-Anim000001.jpg"}, ""},
      {"a file in the way", "DIR/file.txt/frames/", ".", "Anim", -SIGABRT, {},
       "[ERROR] AnimationOutput DIR/file.txt/frames/: DIR/file.txt is not a folder\n"},
      {"a folder that cannot be made", "/proc/vz-frames/", ".", "Anim", -SIGABRT, {},
       "[ERROR] AnimationOutput /proc/vz-frames/: cannot make the folder /proc/vz-frames ("},
      // The second frame's name is taken by a folder: the first frame is
      // written, then the animation stops.
      {"a frame that cannot be written", "DIR/taken/", "taken", "Anim", -SIGABRT,
       {"Anim000000.jpg", "Anim000001.jpg"},
       "Unable to open image file: DIR/taken/Anim000001.jpg\n"
       "[ERROR] Cannot write animation frame DIR/taken/Anim000001.jpg; the animation stops\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto inDir = [&](std::string text) {
      for (size_t at = text.find("DIR"); at != std::string::npos;
           at = text.find("DIR", at + dir.Path().size()))
        text.replace(at, 3, dir.Path());
      return text;
    };
    WriteFile(dir / "file.txt", "");
    ASSERT_EQ(system(("mkdir -p " + (dir / "taken/Anim000001.jpg")).c_str()), 0);
    WriteFile(dir / "anim.txt", kLine1 + kLine1 + "0.3 0.25 0.75 0.7\n");
    WriteFile(dir / "params.txt", OneCell(" AnimationFile " + (dir / "anim.txt") +
                                          "\n AnimationOutput " + inDir(c.output) + "\n"));
    Program program(dir, {dir / "params.txt"});
    if (c.status == 0) {
      ASSERT_TRUE(program.WaitFor("Animation Terminated!"));
      ProgramWindow mouse;
      ASSERT_TRUE(mouse.Found());
      mouse.MoveTo(80, 60);
      mouse.Key("Escape");
    }
    EXPECT_EQ(program.Wait(), c.status);
    EXPECT_EQ(vztest::FilesStartingWith(dir / c.folder, c.frameNames), c.written);
    EXPECT_THAT(program.Err(), HasSubstr(inDir(c.message)));
  }
}

TEST(Program, StartUpChecks) {
  TempDir dir;
  {
    Program program(dir, {});
    EXPECT_EQ(program.Wait(), -SIGABRT);
    EXPECT_THAT(program.Err(), HasSubstr(std::string("Usage: ") + VZ_PROGRAM +
                                         " <parameter file> [parameter tokens ...]\n"));
    EXPECT_THAT(program.Err(), HasSubstr("argc>=2"));
  }
  const char* keys[] = {"WindowDims", "ColsRows", "Image", "Deformators"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    // The key renamed: the program must find it missing.
    std::string text = OneCell();
    text.replace(text.find(key), 1, "X");
    WriteFile(dir / "params.txt", text);
    Program program(dir, {dir / "params.txt"});
    EXPECT_EQ(program.Wait(), -SIGABRT);
    EXPECT_THAT(program.Err(), HasSubstr("valid"));
  }
  {
    WriteFile(dir / "params.txt", OneCell());
    Program program(dir, {dir / "params.txt", "General:", "Image", dir / "missing.bmp"});
    EXPECT_EQ(program.Wait(), -SIGABRT);
    // The reader's message and the program's each on a line of its own.
    EXPECT_THAT(program.Err(), HasSubstr("Unable to open image file: " + (dir / "missing.bmp") +
                                         "\n[ERROR] Cannot read image file " +
                                         (dir / "missing.bmp") + "\n"));
  }
}

TEST(Program, UnknownDeformerTypeLeavesOneCellFewer) {
  TempDir dir;
  WriteFile(dir / "anim.txt", "\n\n");
  WriteFile(dir / "params.txt",
            "General:\n WindowDims [200 100]\n ColsRows [2 1]\n Image " + Card() +
                "\n Deformators [Bad Good]\n AnimationFile " + (dir / "anim.txt") +
                "\n AnimationOutput " + dir.Path() + "/\nBad:\n Type DeformSomething\nGood:\n"
                " Type NullDeformator\n");
  Program program(dir, {dir / "params.txt"});
  ASSERT_TRUE(program.WaitFor("Animation Terminated!"));
  EXPECT_EQ(VzCount(program.Out(), "[WARNING] Unknown Deformation type - DeformSomething\n"), 1);
  R2Image frame((dir / "Anim000000.jpg").c_str());
  ASSERT_EQ(frame.Width(), 200);
  // The good deformer took cell 0; cell 1 is empty.
  const RNRgb left = frame.PixelRGB(50, 50), right = frame.PixelRGB(150, 50);
  EXPECT_LT(left.r + left.g + left.b, 2.9);
  EXPECT_GT(right.r + right.g + right.b, 2.9);
  ProgramWindow mouse;
  ASSERT_TRUE(mouse.Found());
  mouse.MoveTo(50, 50);
  mouse.Key("Escape");
  EXPECT_EQ(program.Wait(), 0);
}

TEST(Program, KeysAndMouseEditControlPoints) {
  TempDir dir;
  WriteFile(dir / "params.txt",
            "General:\n WindowDims [400 400]\n ColsRows [1 1]\n Image " + Card() +
                "\n Deformators [Null]\n DeformSetting S\nNull:\n Type NullDeformator\n"
                "S:\n DeformType DEFORM_REGULAR_MESH\n MeshResolution [4 4]\n DefaultRect [0 1 0 1]\n");
  std::string history;
  {
    Program program(dir, {dir / "params.txt"});
    ProgramWindow mouse;
    ASSERT_TRUE(mouse.Found());
    // SPACE adds a point under the mouse: the middle of the square.
    mouse.MoveTo(200, 200);
    mouse.Key("space");
    mouse.Key("p");
    ASSERT_TRUE(program.WaitFor("DeformCtrlPnts"));
    EXPECT_THAT(program.Out(), HasSubstr("\tInitCtrlPnts\t[0.5 0.5 ]\n\tDeformCtrlPnts\t[0.5 0.5 ]\n"));

    // A drag moves it: (240, 180) from the top left is (0.625, 0.5625) in the square.
    mouse.Down();
    mouse.MoveTo(220, 190);
    mouse.MoveTo(240, 180);
    mouse.Up();
    mouse.Key("p");
    ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 2));
    EXPECT_THAT(program.Out(),
                HasSubstr("\tInitCtrlPnts\t[0.5 0.5 ]\n\tDeformCtrlPnts\t[0.625 0.5625 ]\n"));

    // s bakes the deformation into the history.
    mouse.Key("s");
    ASSERT_TRUE(program.WaitFor("History ["));
    EXPECT_THAT(program.Out(), HasSubstr("Deformation History:\n\tHistory [2 0.5 0.5 0.625 0.5625]\n"));
    history = "[2 0.5 0.5 0.625 0.5625]";

    // A new point, then c clears it.
    mouse.MoveTo(120, 280);
    mouse.Key("space");
    mouse.Key("p");
    ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 3));
    EXPECT_THAT(program.Out(), HasSubstr("\tInitCtrlPnts\t[0.25 0.25 ]\n"));
    mouse.Key("c");
    mouse.Key("p");
    ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 4));
    EXPECT_THAT(program.Out(), HasSubstr("\tInitCtrlPnts\t[]\n\tDeformCtrlPnts\t[]\n"));

    mouse.Key("question");
    ASSERT_TRUE(program.WaitFor("Toggle lines"));
    mouse.Key("C");
    ASSERT_TRUE(program.WaitFor("Key pressed = C\n"));

    mouse.Key("Escape");
    EXPECT_EQ(program.Wait(), 0);
  }

  // The printed records, given back on the command line, give the same state.
  {
    Program program(dir, {dir / "params.txt", "General:", "InitCtrlPnts", "[0.5", "0.5", "]",
                          "DeformCtrlPnts", "[0.625", "0.5625", "]"});
    ProgramWindow mouse;
    ASSERT_TRUE(mouse.Found());
    mouse.MoveTo(200, 200);
    mouse.Key("p");
    ASSERT_TRUE(program.WaitFor("DeformCtrlPnts"));
    EXPECT_THAT(program.Out(),
                HasSubstr("\tInitCtrlPnts\t[0.5 0.5 ]\n\tDeformCtrlPnts\t[0.625 0.5625 ]\n"));
    mouse.Key("Escape");
    EXPECT_EQ(program.Wait(), 0);
  }
  {
    Program program(dir, {dir / "params.txt", "General:", "History", "[2", "0.5", "0.5", "0.625",
                          "0.5625]"});
    ASSERT_TRUE(program.WaitFor("History ["));
    EXPECT_THAT(program.Out(), HasSubstr("Loading History\nDeformation History:\n\tHistory " +
                                         history + "\n"));
    ProgramWindow mouse;
    ASSERT_TRUE(mouse.Found());
    mouse.MoveTo(200, 200);
    mouse.Key("s");
    ASSERT_TRUE(program.WaitFor("History [", 2));
    EXPECT_THAT(program.Out(), HasSubstr("\tHistory [2 0.5 0.5 0.625 0.5625 0]\n"));
    mouse.Key("Escape");
    EXPECT_EQ(program.Wait(), 0);
  }
}

TEST(Program, SavingACellWithoutAMeshWarnsAndTheSessionGoesOn) {
  TempDir dir;
  WriteFile(dir / "params.txt",
            "General:\n WindowDims [400 400]\n ColsRows [1 1]\n Image " + Card() +
                "\n Deformators [Null]\n DeformSetting S\n History [2 0.5 0.5 0.6 0.6]\n"
                "Null:\n Type NullDeformator\nS:\n DeformType DEFORM_PIXEL\n");
  Program program(dir, {dir / "params.txt"});
  ProgramWindow mouse;
  ASSERT_TRUE(mouse.Found());
  EXPECT_THAT(program.Out(),
              HasSubstr("Loading History\n[WARNING] Null has no mesh; its History is not replayed\n"));
  mouse.MoveTo(200, 200);
  mouse.Key("space");
  mouse.Key("s");
  mouse.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts"));
  EXPECT_THAT(program.Out(), HasSubstr("[WARNING] Null has no mesh to save the deformation into; "
                                       "its control points are cleared\n\tInitCtrlPnts\t[]\n"));
  EXPECT_THAT(program.Out(), Not(HasSubstr("History [")));
  mouse.Key("space");
  mouse.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 2));
  EXPECT_THAT(program.Out(), HasSubstr("\tInitCtrlPnts\t[0.5 0.5 ]\n"));
  mouse.Key("Escape");
  EXPECT_EQ(program.Wait(), 0) << program.Err();
}

TEST(Program, ResizedZoomedAndPannedThePointIsPickedWhereItIsDrawn) {
  TempDir dir;
  WriteFile(dir / "params.txt",
            "General:\n WindowDims [400 400]\n ColsRows [1 1]\n Image " + Card() +
                "\n Deformators [Null]\n DeformSetting S\n InitCtrlPnts [0.5 0.5]\n"
                "Null:\n Type NullDeformator\nS:\n DeformType DEFORM_REGULAR_MESH\n"
                " MeshResolution [4 4]\n DefaultRect [0 1 0 1]\n");
  Program program(dir, {dir / "params.txt"});
  ProgramWindow mouse;
  ASSERT_TRUE(mouse.Found());

  // The window is put back to its size, and the point is where it was.
  mouse.Resize(300, 250);
  ASSERT_TRUE(program.WaitFor("[WARNING] Cannot resize - not implemented. 300 x 250\n"));
  EXPECT_TRUE(WaitUntil([&] { return mouse.Geometry().find("Geometry: 400x400") != std::string::npos; }))
      << mouse.Geometry();
  mouse.Drag(200, 200, 220, 180);
  mouse.MoveTo(200, 200);
  mouse.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 1));
  EXPECT_THAT(program.Out(), HasSubstr("\tDeformCtrlPnts\t[0.5625 0.5625 ]\n"));

  // CTRL and 100 pixels up: zoom 1.25, the square 400 pixels wide from
  // (40, 40) on; the point at 0.5625 is drawn at (265, 135).
  mouse.Drag(200, 350, 200, 250, "ctrl");
  mouse.Drag(265, 135, 285, 115);
  mouse.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 2));
  EXPECT_THAT(program.Out(), HasSubstr("\tDeformCtrlPnts\t[0.6125 0.6125 ]\n"));

  // SHIFT and 40 pixels left and down: the square from (0, 0) on, the point
  // at 0.6125 drawn at (245, 155).
  mouse.Drag(100, 350, 60, 390, "shift");
  mouse.Drag(245, 155, 255, 145);
  mouse.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 3));
  EXPECT_THAT(program.Out(), HasSubstr("\tDeformCtrlPnts\t[0.6375 0.6375 ]\n"));
  EXPECT_EQ(VzCount(program.Out(), "[WARNING]"), 1);

  mouse.Key("Escape");
  EXPECT_EQ(program.Wait(), 0) << program.Err();
}
