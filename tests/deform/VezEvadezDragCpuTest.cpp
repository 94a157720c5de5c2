// Which threads of the real program work while a control point is dragged in
// its window (driven through the X server with xdotool, under this binary's
// own Xvfb display). The figures, CPU against wall time, come from the script
// bench/drag-cpu; here only what holds on any machine is checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "VzProcess.h"
#include "VzTestFiles.h"
#include "VzThreadCpu.h"
#include "VzXdo.h"

using testing::HasSubstr;

namespace {

using vztest::Xdo;

// An as-rigid-as-possible cell with rescaling, whose every drag step solves
// systems of the mesh's size; the middle point sits at pixel (150, 150).
std::string DragParams() {
  return "General:\n WindowDims [300 300]\n ColsRows [1 1]\n Image " +
         std::string(VZ_SOURCE_DIR) + "/examples/testcard.bmp\n Deformators [ARAP]\n"
         " DeformSetting S\n InitCtrlPnts [0.2 0.2 0.8 0.2 0.8 0.8 0.2 0.8 0.5 0.5]\n"
         " DeformCtrlPnts [0.2 0.2 0.8 0.2 0.8 0.8 0.2 0.8 0.5 0.5]\n"
         "ARAP:\n Type DeformAsRigidAsPossible\n Rescale true\n"
         "S:\n DeformType DEFORM_REGULAR_MESH\n MeshResolution [60 60]\n DefaultRect [0 1 0 1]\n";
}

bool IsRendering(const vztest::ThreadCpu& thread) { return thread.name.rfind("llvmpipe", 0) == 0; }

TEST(ProgramDrag, OnlyTheProgramsThreadAndTheRendererWork) {
  vztest::TempDir dir;
  const std::string params = dir.Write("params.txt", DragParams());
  // OpenBLAS's default is a pool of one thread per core: eight make it the
  // same on every machine.
  VzRunningProcess program({VZ_PROGRAM, params}, dir,
                           {{"OPENBLAS_NUM_THREADS", "8"}, VzWithoutLeakReport()});
  const std::string pid = std::to_string(program.Pid());

  vztest::ProgramWindow programWindow;
  ASSERT_TRUE(programWindow.Found()) << program.Err();
  const std::string& window = programWindow.Id();
  programWindow.MoveTo(150, 150);
  programWindow.Key("p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts")) << program.Err();

  // Forty motion events a pixel apart, with pauses between them as a hand
  // makes, ending at (190, 150): the square's (0.666667, 0.5).
  std::string drag = "mousedown 1";
  for (int k = 1; k <= 40; ++k) {
    drag += " mousemove --window " + window + " " + std::to_string(150 + k) + " " +
            std::to_string(150 - k % 4) + " sleep 0.01";
  }
  const std::vector<vztest::ThreadCpu> before = vztest::ThreadsOf(pid);
  Xdo(drag + " mouseup 1 key p");
  ASSERT_TRUE(program.WaitFor("DeformCtrlPnts", 2, 120)) << program.Err();
  const std::vector<vztest::ThreadCpu> after = vztest::ThreadsOf(pid);
  EXPECT_THAT(program.Out(),
              HasSubstr("\tDeformCtrlPnts\t[0.2 0.2 0.8 0.2 0.8 0.8 0.2 0.8 0.666667 0.5 ]\n"));

  // The drag's steps run on the program's thread and Mesa's renders on its
  // own; any other thread that gathers CPU meanwhile works beside them or
  // spins between the steps.
  const std::map<int, long> gathered = vztest::TicksGathered(before, after);
  long own = 0, others = 0;
  std::ostringstream table;
  for (const vztest::ThreadCpu& thread : after) {
    const long ticks = gathered.at(thread.id);
    table << thread.id << " " << thread.name << ": " << ticks << " ticks\n";
    if (std::to_string(thread.id) == pid) {
      own = ticks;
    } else if (!IsRendering(thread)) {
      others += ticks;
    }
  }
  EXPECT_LE(others, 2 + own / 10) << table.str();

  Xdo("key Escape");
  EXPECT_EQ(program.Wait(), 0) << program.Err();
}

}  // namespace
