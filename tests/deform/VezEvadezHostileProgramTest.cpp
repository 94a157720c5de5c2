// The program started with settings it cannot honour: each stops before the
// window opens, with a message naming what is wrong and a failure status.
// The binary runs under its own Xvfb display (a 1280 x 1024 screen).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "VzProcess.h"
#include "VzTestFiles.h"

using testing::HasSubstr;

namespace {

// The image comes from the source tree, so the base file is valid and only each case's tokens can
// make the run stop.
std::string Card() { return std::string(VZ_SOURCE_DIR) + "/examples/testcard.bmp"; }

}  // namespace

TEST(HostileProgram, SettingsItCannotHonourStopWithAMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> tokens;  // after a one-cell parameter file
    const char* message;
  };
  // This folder exists, so naming it as AnimationFile gives a folder where a file is expected.
  const std::string folder = ::testing::TempDir();
  // The display is 1280 x 1024, so 1281 is one pixel too wide. A 160-pixel-wide window split into
  // 2147483647 columns gives cells far below one pixel.
  const Case cases[] = {
      {"window beyond every driver", {"WindowDims", "[32767", "32767]"},
       "[ERROR] WindowDims 32767 x 32767 is larger than the display, 1280 x 1024"},
      {"window wider than the display", {"WindowDims", "[1281", "100]"},
       "WindowDims 1281 x 100 is larger than the display"},
      {"grid beyond the pixels", {"ColsRows", "[2147483647", "1]"},
       "[ERROR] ColsRows 2147483647 x 1 gives cells narrower than a pixel of the 160 x 120 window"},
      {"no deformer named", {"Deformators", "[", "]"},
       "[ERROR] Deformators names no deformer module"},
      {"no deformer known", {"Deformators", "[Unknown]", "Unknown:", "Type", "NoSuchMethod"},
       "[ERROR] No module in Deformators has a deformer type this program knows"},
      {"animation file is a folder", {"AnimationFile", folder},
       "is a folder"},
      {"huge mesh", {"DeformSetting", "Mesh", "Mesh:", "DeformType", "DEFORM_REGULAR_MESH",
                     "MeshResolution", "[100000", "100000]"},
       "[ERROR] MeshResolution of module Mesh: 100000 x 100000 is beyond the largest mesh"},
      {"huge rectangle", {"DeformSetting", "Mesh", "Mesh:", "DeformType", "DEFORM_REGULAR_MESH",
                          "DefaultRect", "[-1e308", "1e308", "0", "1]"},
       "[ERROR] DefaultRect of module Mesh: value 1 (-1e+308) is outside [-1e6, 1e6]"},
  };
  // Every case shares one parameter file: a 160 x 120 window with one null deformer. Each case
  // only adds command-line tokens.
  const vztest::TempDir files;
  const std::string params =
      files.Write("hostile.params", "General:\n WindowDims [160 120]\n ColsRows [1 1]\n Image " +
                                        Card() + "\n Deformators [Null]\nNull:\n Type NullDeformator\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "General:" comes first so the case's tokens land in General, until a token such as
    // "Unknown:" or "Mesh:" opens another module.
    std::vector<std::string> argv = {VZ_PROGRAM, params, "General:"};
    argv.insert(argv.end(), c.tokens.begin(), c.tokens.end());
    const VzProcessResult run = VzRunProcess(argv);
    // Each run must end as an abort does, with the program's message and an assertion's text both
    // on the error stream.
    EXPECT_EQ(run.status, -SIGABRT);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, HasSubstr("Assertion"));
  }
}
