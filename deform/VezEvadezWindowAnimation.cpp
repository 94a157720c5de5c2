// Animation playback: control-point positions read line by line, every
// resulting window image written as a numbered JPEG file.
#include <sys/stat.h>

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

// A stream that failed without reaching the end (a folder, a read error)
// would never reach it.
bool ReadFailed(const std::ifstream& in) { return in.fail() && !in.eof(); }

// Values of one of the first two lines, which start the animation: a value
// that is not a number or absurd stops the program with the file and line.
std::vector<double> ParseStartValues(ZuStringList& tokens, const ZuString& fileName, int line) {
  std::vector<double> values;
  ZuString problem;
  const bool ok = VezReadCoordinates(tokens, values, problem);
  if (!ok) {
    std::cerr << "[ERROR] Animation file " << fileName.c_str() << ", line " << line << ": "
              << problem.c_str() << std::endl;
  }
  ZU_ASSERT(ok);
  return values;
}

}  // namespace

void VezEvadezWindow::Animation(const char* fileName, const char* outputPrefix, const char* tag) {
  m_AnimPrefix = ZuString(outputPrefix) + tag;
  m_AnimFileName = ZuString(fileName);
  struct stat status;
  const bool folder = stat(fileName, &status) == 0 && S_ISDIR(status.st_mode);
  if (folder) std::cerr << "[ERROR] Animation file " << fileName << " is a folder" << std::endl;
  ZU_ASSERT(!folder);
  m_AnimStream = new std::ifstream(fileName);
  const bool opened = m_AnimStream->is_open();
  if (!opened) std::cerr << "[ERROR] Cannot open animation file " << fileName << std::endl;
  ZU_ASSERT(opened);

  ZuStringList oldPoints = ReadValueLine(*m_AnimStream);
  ZuStringList newPoints = ReadValueLine(*m_AnimStream);
  const bool read = !ReadFailed(*m_AnimStream);
  if (!read) std::cerr << "[ERROR] Cannot read animation file " << fileName << std::endl;
  ZU_ASSERT(read);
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
  std::vector<double> restValues = ParseStartValues(oldPoints, m_AnimFileName, 1);
  std::vector<double> targetValues = ParseStartValues(newPoints, m_AnimFileName, 2);
  // The animation's points come after any the deformers already have; its
  // lines move those alone.
  m_AnimFirstValue.clear();
  for (VezEvadezator* d : m_Deformators) {
    m_AnimFirstValue.push_back(d->m_ControlPointsNewPos.size());
    d->InitializeCtrlPntState(restValues, targetValues);
  }
  m_AnimFrame = 0;
}

bool VezEvadezWindow::AnimationUpdate() {
  if (m_AnimStream->eof() || m_AnimStream->fail()) {
    if (!m_AnimStream->eof()) {
      std::cout << "[WARNING] Cannot read line " << m_AnimLine + 1 << " of animation file "
                << m_AnimFileName.c_str() << std::endl;
    }
    std::cout << "Animation Terminated!" << std::endl;
    m_AnimFrame = -1;
    return false;
  }

  char number[16];
  std::snprintf(number, sizeof(number), "%06d", m_AnimFrame);
  const ZuString frameName = m_AnimPrefix + number + ".jpg";
  PrintScreen(frameName.c_str());

  ZuStringList tokens = ReadValueLine(*m_AnimStream);
  // The next update ends the animation.
  if (ReadFailed(*m_AnimStream)) return true;
  m_AnimLine++;
  // A short line (an empty one included) is skipped and the same frame is
  // written again.
  if (tokens.count() < m_AnimValuesPerLine) return true;

  std::vector<double> values;
  ZuString problem;
  if (!VezReadCoordinates(tokens, values, problem)) {
    std::cout << "[WARNING] Animation line " << m_AnimLine << ": " << problem.c_str()
              << "; skipped" << std::endl;
  } else if ((int)values.size() > m_AnimValuesPerLine) {
    std::cout << "[WARNING] Animation line " << m_AnimLine << " holds " << values.size()
              << " values, more than the " << m_AnimValuesPerLine << " of line 1; skipped"
              << std::endl;
  } else {
    for (int i = 0; i < (int)m_Deformators.size(); i++) {
      VezEvadezator* d = m_Deformators[i];
      const size_t first = i < (int)m_AnimFirstValue.size() ? m_AnimFirstValue[i] : 0;
      if (d->m_ControlPointsNewPos.size() != first + values.size()) {
        std::cout << "[WARNING] Animation line " << m_AnimLine << ": deformator " << i << " has "
                  << d->m_ControlPointsNewPos.size() << " control point values, not "
                  << first + values.size() << "; skipped for it" << std::endl;
        continue;
      }
      d->MoveControlPointsFrom(first, values);
    }
  }
  m_AnimFrame++;
  return true;
}
