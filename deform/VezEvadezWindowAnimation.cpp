// Animation playback: control-point positions read line by line, every
// resulting window image written as a numbered JPEG file.
#include <cstdio>
#include <iostream>
#include <vector>

#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

namespace {

ZuStringList ReadValueLine(std::ifstream& in) {
  ZuString line;
  line.readLine(in);
  return line.split(" ");
}

// Parses every value; on the first that is not a number reports the file and
// line on the error stream and stops.
std::vector<double> ParseValues(ZuStringList& tokens, const ZuString& fileName, int line) {
  std::vector<double> values(tokens.count());
  for (int k = 0; k < tokens.count(); k++) {
    bool ok = false;
    values[k] = tokens[k].toDouble(&ok);
    if (!ok) {
      std::cerr << "[ERROR] Animation file " << fileName.c_str() << ", line " << line
                << ": value " << k + 1 << " (" << tokens[k].c_str() << ") is not a number"
                << std::endl;
    }
    ZU_ASSERT(ok);
  }
  return values;
}

}  // namespace

void VezEvadezWindow::Animation(const char* fileName, const char* outputPrefix, const char* tag) {
  m_AnimPrefix = ZuString(outputPrefix) + tag;
  m_AnimFileName = ZuString(fileName);
  m_AnimStream = new std::ifstream(fileName);
  const bool opened = m_AnimStream->is_open();
  if (!opened) std::cerr << "[ERROR] Cannot open animation file " << fileName << std::endl;
  ZU_ASSERT(opened);

  ZuStringList oldPoints = ReadValueLine(*m_AnimStream);
  ZuStringList newPoints = ReadValueLine(*m_AnimStream);
  m_AnimLine = 2;
  m_AnimValuesPerLine = oldPoints.count();

  const bool sameCount = oldPoints.count() == newPoints.count();
  if (!sameCount) {
    std::cerr << "[ERROR] Animation file " << fileName << ", line 2: " << newPoints.count()
              << " values, but line 1 holds " << oldPoints.count() << std::endl;
  }
  ZU_ASSERT(sameCount);
  const bool pairs = m_AnimValuesPerLine % 2 == 0;
  if (!pairs) {
    std::cerr << "[ERROR] Animation file " << fileName << ", line 1: " << m_AnimValuesPerLine
              << " values do not make x, y pairs" << std::endl;
  }
  ZU_ASSERT(pairs);

  std::cout << "Initializing anim: " << oldPoints.count() << " " << newPoints.count() << std::endl;
  std::vector<double> restValues = ParseValues(oldPoints, m_AnimFileName, 1);
  std::vector<double> targetValues = ParseValues(newPoints, m_AnimFileName, 2);
  for (VezEvadezator* d : m_Deformators) d->InitializeCtrlPntState(restValues, targetValues);
  m_AnimFrame = 0;
}

bool VezEvadezWindow::AnimationUpdate() {
  if (m_AnimStream->eof()) {
    std::cout << "Animation Terminated!" << std::endl;
    m_AnimFrame = -1;
    return false;
  }

  char number[16];
  std::snprintf(number, sizeof(number), "%06d", m_AnimFrame);
  const ZuString frameName = m_AnimPrefix + number + ".jpg";
  PrintScreen(frameName.c_str());

  ZuStringList tokens = ReadValueLine(*m_AnimStream);
  m_AnimLine++;
  // A short line (an empty one included) is skipped and the same frame is
  // written again.
  if (tokens.count() < m_AnimValuesPerLine) return true;

  std::vector<double> values = ParseValues(tokens, m_AnimFileName, m_AnimLine);
  if ((int)values.size() > m_AnimValuesPerLine) {
    std::cout << "[WARNING] Animation line " << m_AnimLine << " holds " << values.size()
              << " values, more than the " << m_AnimValuesPerLine << " of line 1; skipped"
              << std::endl;
  } else {
    for (int i = 0; i < (int)m_Deformators.size(); i++) {
      VezEvadezator* d = m_Deformators[i];
      if (d->m_ControlPointsNewPos.size() != values.size()) {
        std::cout << "[WARNING] Animation line " << m_AnimLine << ": deformator " << i << " has "
                  << d->m_ControlPointsNewPos.size() << " control point values, not "
                  << values.size() << "; skipped for it" << std::endl;
        continue;
      }
      d->MoveAllControlPoints(values);
    }
  }
  m_AnimFrame++;
  return true;
}
