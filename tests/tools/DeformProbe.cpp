// deform_probe: runs one deformer of a parameter file without a window and
// prints its mesh, so that a deformation can be checked from outside.
//
//   deform_probe <parameter file> <deformer module> <animation file> [tokens...]
//
// The deformer is built by the program's own factory from the module, with the
// parameter file read as the program reads it (extra tokens override it). The
// animation file is read and applied by the viewer's own playback steps:
// line 1 holds the rest positions, line 2 the first targets, every later line
// the next targets (lines with fewer values are skipped; refused lines are
// skipped with a warning; a read error ends the file). After line 2 and after
// every applied line the numeric part of a redraw runs, and the mesh is
// printed:
//
//   frame <number> <vertex count>
//   <x> <y>            one line per vertex, current position, 17 digits
#include "LinAlgThreads.h"
#include "ParamParser.h"
#include "R2Image.h"
#include "VezEvadez.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace {

void PrintFrame(VezEvadezator& deformer, int frame) {
  // What a redraw does to the numbers before it draws the mesh.
  deformer.m_NeedsDeform = true;
  if (deformer.m_DeformationType == DEFORM_REGULAR_MESH) deformer.MapMeshVertices();
  std::printf("frame %d %d\n", frame, static_cast<int>(deformer.m_Vertices.size()));
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
    std::printf("%.17g %.17g\n", v.m_fX, v.m_fY);
  }
}

}  // namespace

int main(int argc, const char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <parameter file> <deformer module> <animation file> [tokens...]\n",
                 argv[0]);
    return 2;
  }
  // The program's BLAS threading, so that the figures are the program's.
  LinAlgSetThreadCount(1);
  ParamParser params(ZuString(argv[1]), argv + 4, argc - 4);

  // The image matters only to drawing and to transparency tests; without one
  // the deformer gets a small blank image.
  bool hasImage = false;
  const ZuString imagePath = params.GetStrValue("General", "Image", hasImage);
  std::unique_ptr<R2Image> image;
  if (hasImage) image = std::make_unique<R2Image>(imagePath.c_str());
  if (!image || image->IsEmpty() || image->Width() <= 0 || image->Height() <= 0) {
    image = std::make_unique<R2Image>(8, 8, 3);
  }

  // The console records of the deformer (mesh set-up, snapped points,
  // history) go to the error stream, so standard output is the mesh alone.
  std::streambuf* console = std::cout.rdbuf(std::cerr.rdbuf());
  std::unique_ptr<VezEvadezator> deformer(GetDeformator(params, argv[2], *image));
  if (!deformer) {
    std::cout.rdbuf(console);
    std::fprintf(stderr, "no deformer built for module %s\n", argv[2]);
    return 1;
  }

  std::vector<double> rest, targets;
  std::unique_ptr<std::ifstream> animation(
      VezEvadezWindow::StartAnimationFile(argv[3], rest, targets));
  const std::vector<size_t> firstValues = {deformer->m_ControlPointsNewPos.size()};
  deformer->InitializeCtrlPntState(rest, targets);
  std::cout.flush();
  int frame = 0;
  PrintFrame(*deformer, frame++);
  const std::vector<VezEvadezator*> deformers = {deformer.get()};
  for (int lineNumber = 3;; lineNumber++) {
    ZuString line;
    line.readLine(*animation);
    if (VezEvadezWindow::AnimationReadFailed(*animation)) {
      std::cout << "[WARNING] Cannot read line " << lineNumber << " of animation file " << argv[3]
                << std::endl;
      break;
    }
    if (line.isEmpty() && animation->eof()) break;
    const VezEvadezWindow::AnimationLine applied = VezEvadezWindow::ApplyAnimationLine(
        line.split(" "), lineNumber, static_cast<int>(rest.size()), deformers, firstValues);
    std::cout.flush();
    if (applied == VezEvadezWindow::ANIMATION_LINE_APPLIED) PrintFrame(*deformer, frame++);
    if (animation->eof()) break;
  }
  std::cout.rdbuf(console);
  return 0;
}
