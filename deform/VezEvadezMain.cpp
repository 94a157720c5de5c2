// vezevadez: shows an image deformed side by side by the deformers that a
// parameter file names, and plays animations of their control points.
#include <iostream>
#include <vector>

#include "LinAlgThreads.h"
#include "ParamParser.h"
#include "R2Image.h"
#include "VezEvadez.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

int main(int argc, const char** argv) {
  if (argc < 2) {
    std::cerr << "Usage: " << (argc > 0 ? argv[0] : "vezevadez")
              << " <parameter file> [parameter tokens ...]" << std::endl;
  }
  ZU_ASSERT(argc>=2);
  ParamParser params(ZuString(argv[1]), argv + 2, argc - 2);

  const ZuString general("General");
  bool valid = false;
  std::vector<int> windowDims = params.GetIntValues(general, "WindowDims", valid);
  ZU_ASSERT(valid);
  std::vector<int> colsRows = params.GetIntValues(general, "ColsRows", valid);
  ZU_ASSERT(valid);
  const ZuString imagePath = params.GetStrValue(general, "Image", valid);
  ZU_ASSERT(valid);
  ZuStringList deformatorNames = params.GetStrValues(general, "Deformators", valid);
  ZU_ASSERT(valid);
  // An empty list would open a window with nothing to deform.
  const bool namesDeformators = deformatorNames.count() > 0;
  if (!namesDeformators) std::cerr << "[ERROR] Deformators names no deformer module" << std::endl;
  ZU_ASSERT(namesDeformators);
  ZuString animationFile = params.GetStrValue(general, "AnimationFile", valid);
  if (!valid) animationFile = "none";
  const ZuString animationOutput = params.GetStrValue(general, "AnimationOutput", valid);

  // Only the keys' presence is required above; a shorter list would be read
  // past its end.
  ZU_ASSERT(windowDims.size() >= 2 && colsRows.size() >= 2);
  // A cell narrower than a pixel cannot be drawn or clicked, and a grid that
  // large would overflow the cell numbers.
  const bool cellsFit = colsRows[0] <= windowDims[0] && colsRows[1] <= windowDims[1];
  if (!cellsFit) {
    std::cerr << "[ERROR] ColsRows " << colsRows[0] << " x " << colsRows[1]
              << " gives cells narrower than a pixel of the " << windowDims[0] << " x "
              << windowDims[1] << " window" << std::endl;
  }
  ZU_ASSERT(cellsFit);
  VezEvadezWindow window(windowDims[0], windowDims[1], colsRows[0], colsRows[1]);

  R2Image image(imagePath.c_str());
  // Without pixels every deformer would draw and key from nothing.
  const bool imageRead = !image.IsEmpty() && image.Width() > 0 && image.Height() > 0;
  if (!imageRead) std::cerr << "[ERROR] Cannot read image file " << imagePath.c_str() << std::endl;
  ZU_ASSERT(imageRead);

  // A drag makes small BLAS calls in quick succession, between which a pool's
  // threads would spin on every core; large preparations gain nothing from it.
  LinAlgSetThreadCount(1);
  for (int i = 0; i < deformatorNames.count(); i++) {
    VezEvadezator* deformator = GetDeformator(params, deformatorNames[i], image);
    if (deformator != nullptr) window.AddDeformator(deformator);
  }
  const bool anyDeformator = !window.m_Deformators.empty();
  if (!anyDeformator) {
    std::cerr << "[ERROR] No module in Deformators has a deformer type this program knows"
              << std::endl;
  }
  ZU_ASSERT(anyDeformator);

  if (animationFile == "none")
    window.EnterGlutLoop(argc, argv, nullptr, nullptr);
  else
    window.EnterGlutLoop(argc, argv, animationFile.c_str(), animationOutput.c_str());
}
