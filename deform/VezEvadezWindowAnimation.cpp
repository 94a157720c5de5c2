// Animation playback: control-point positions read line by line, every
// resulting window image written as a numbered JPEG file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

namespace {

// Reads one line and splits it at spaces into value tokens. A failed read is not reported here;
// callers learn of it from the stream's state afterwards.
ZuStringList ReadValueLine(std::ifstream& in) {
  ZuString line;
  line.readLine(in);
  return line.split(" ");
}

// Values of one of the first two lines, which start the animation: a value
// that is not a number or absurd stops the program with the file and line.
std::vector<double> ParseStartValues(ZuStringList& tokens, const char* fileName, int line) {
  std::vector<double> values;
  ZuString problem;
  const bool ok = VezReadCoordinates(tokens, values, problem);
  if (!ok) {
    std::cerr << "[ERROR] Animation file " << fileName << ", line " << line << ": "
              << problem.c_str() << std::endl;
  }
  ZU_ASSERT(ok);
  return values;
}

}  // namespace

// Each check prints its message before ZU_ASSERT stops the program. A folder or device is
// therefore refused before any attempt to open it, and a path that stat cannot see is left for the
// open to report.
std::ifstream* VezEvadezWindow::StartAnimationFile(const char* fileName, std::vector<double>& rest,
                                                   std::vector<double>& targets) {
  struct stat status;
  const bool found = stat(fileName, &status) == 0;
  const bool folder = found && S_ISDIR(status.st_mode);
  if (folder) std::cerr << "[ERROR] Animation file " << fileName << " is a folder" << std::endl;
  ZU_ASSERT(!folder);
  // A device (/dev/zero, /dev/urandom) never ends: its lines would fill the
  // memory or the frames the disk.
  const bool device = found && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode);
  if (device) {
    std::cerr << "[ERROR] Animation file " << fileName << " is a device, not a file" << std::endl;
  }
  ZU_ASSERT(!device);
  std::ifstream* stream = new std::ifstream(fileName);
  const bool opened = stream->is_open();
  if (!opened) std::cerr << "[ERROR] Cannot open animation file " << fileName << std::endl;
  ZU_ASSERT(opened);

  // Both lines are read before one check of the stream. Reaching the end of the file while reading
  // them does not count as a read failure; the count checks below judge what was read.
  ZuStringList oldPoints = ReadValueLine(*stream);
  ZuStringList newPoints = ReadValueLine(*stream);
  const bool read = !AnimationReadFailed(*stream);
  if (!read) std::cerr << "[ERROR] Cannot read animation file " << fileName << std::endl;
  ZU_ASSERT(read);

  const bool sameCount = oldPoints.count() == newPoints.count();
  if (!sameCount) {
    std::cerr << "[ERROR] Animation file " << fileName << ", line 2: " << newPoints.count()
              << " values, but line 1 holds " << oldPoints.count() << std::endl;
  }
  ZU_ASSERT(sameCount);
  const bool pairs = oldPoints.count() % 2 == 0;
  if (!pairs) {
    std::cerr << "[ERROR] Animation file " << fileName << ", line 1: " << oldPoints.count()
              << " values do not make x, y pairs" << std::endl;
  }
  ZU_ASSERT(pairs);

  std::cout << "Initializing anim: " << oldPoints.count() << " " << newPoints.count() << std::endl;
  // Parsing comes only after the counts pass, so rest and targets come back with equal, even
  // sizes.
  rest = ParseStartValues(oldPoints, fileName, 1);
  targets = ParseStartValues(newPoints, fileName, 2);
  return stream;
}

void VezEvadezWindow::PrepareAnimationOutput(const char* outputPrefix) {
  // A null prefix is treated as an empty one, and its frames go to the working folder.
  const std::string prefix = outputPrefix != nullptr ? outputPrefix : "";
  const size_t lastSlash = prefix.rfind('/');
  // "out/run1/frame_" gives the folder "out/run1/", "frame_" gives ".", and "/x" gives "/".
  const std::string folder = lastSlash == std::string::npos ? "." : prefix.substr(0, lastSlash + 1);
  // Each level in turn, as "mkdir -p" does: a fresh clone has no out/.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    // The search starts at index 1, so a leading '/' is never made as a level. For "out/run1/" the
    // levels are "out", then "out/run1"; for "." the loop does not run.
    const std::string level = folder.substr(0, slash);
    struct stat status;
    if (stat(level.c_str(), &status) != 0) {
      // EEXIST accepts a level that appeared between the stat and the mkdir. errno is saved at
      // once, because the output below may change it.
      const bool made = mkdir(level.c_str(), 0777) == 0 || errno == EEXIST;
      const int why = errno;
      if (!made) {
        std::cerr << "[ERROR] AnimationOutput " << prefix << ": cannot make the folder " << level
                  << " (" << std::strerror(why) << ")" << std::endl;
      }
      ZU_ASSERT(made);
      // A level that was just made skips the folder check.
      continue;
    }
    const bool folderLevel = S_ISDIR(status.st_mode);
    if (!folderLevel) {
      std::cerr << "[ERROR] AnimationOutput " << prefix << ": " << level << " is not a folder"
                << std::endl;
    }
    ZU_ASSERT(folderLevel);
  }
  // Creating frame files needs both write and search permission on the folder.
  const bool writable = access(folder.c_str(), W_OK | X_OK) == 0;
  const int why = errno;
  if (!writable) {
    std::cerr << "[ERROR] AnimationOutput " << prefix << ": cannot write into the folder "
              << folder << " (" << std::strerror(why) << ")" << std::endl;
  }
  ZU_ASSERT(writable);
}

// The file is checked and read, and the output folder made, before any deformer changes. Either
// step can stop the program first.
void VezEvadezWindow::Animation(const char* fileName, const char* outputPrefix, const char* tag) {
  // Frames are named m_AnimPrefix, then a six-digit number, then ".jpg". With prefix "out/a_" and
  // tag "x", the first frame is out/a_x000000.jpg.
  m_AnimPrefix = ZuString(outputPrefix) + tag;
  m_AnimFileName = ZuString(fileName);
  std::vector<double> restValues, targetValues;
  m_AnimStream = StartAnimationFile(fileName, restValues, targetValues);
  PrepareAnimationOutput(outputPrefix);
  m_AnimLine = 2;
  m_AnimValuesPerLine = (int)restValues.size();
  // The animation's points come after any the deformers already have; its
  // lines move those alone.
  m_AnimFirstValue.clear();
  for (VezEvadezator* d : m_Deformators) {
    // This is taken before InitializeCtrlPntState adds the animation's points, so it indexes the
    // first of them. A deformer with 6 values and 4 animation values records 6 and then holds 10.
    m_AnimFirstValue.push_back(d->m_ControlPointsNewPos.size());
    d->InitializeCtrlPntState(restValues, targetValues);
  }
  m_AnimFrame = 0;
}

// Returns false once the animation is over, with m_AnimFrame set to -1. Each call first writes the
// current read buffer as a frame and then reads the next line.
bool VezEvadezWindow::AnimationUpdate() {
  // An ended or failed stream stops playback before any frame is written. A failure short of the
  // end also gets a warning naming the line that could not be read.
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
  // %06d pads to six digits, so frame 42 becomes 000042.
  std::snprintf(number, sizeof(number), "%06d", m_AnimFrame);
  const ZuString frameName = m_AnimPrefix + number + ".jpg";
  // A frame that cannot be written would leave a gap in the sequence that
  // nothing else reports.
  const bool written = PrintScreen(frameName.c_str());
  if (!written) {
    std::cerr << "[ERROR] Cannot write animation frame " << frameName.c_str()
              << "; the animation stops" << std::endl;
  }
  ZU_ASSERT(written);

  ZuStringList tokens = ReadValueLine(*m_AnimStream);
  // The next update ends the animation.
  if (AnimationReadFailed(*m_AnimStream)) return true;
  // Skipped lines are counted too, so warnings carry the file's own line numbers.
  m_AnimLine++;
  // A short line (an empty one included) is skipped and the same frame is
  // written again.
  if (ApplyAnimationLine(tokens, m_AnimLine, m_AnimValuesPerLine, m_Deformators,
                         m_AnimFirstValue) == ANIMATION_LINE_SHORT) {
    return true;
  }
  // A refused line still advances the frame number, so its frame repeats the previous image. A
  // short line does not, and its frame file is overwritten on the next call.
  m_AnimFrame++;
  return true;
}

VezEvadezWindow::AnimationLine VezEvadezWindow::ApplyAnimationLine(
    const ZuStringList& tokens, int lineNumber, int valuesPerLine,
    const std::vector<VezEvadezator*>& deformators, const std::vector<size_t>& firstValues) {
  // A line with more tokens than valuesPerLine passes this check. It is parsed first, so a bad
  // value is reported before its excess.
  if (tokens.count() < valuesPerLine) return ANIMATION_LINE_SHORT;
  std::vector<double> values;
  ZuString problem;
  if (!VezReadCoordinates(tokens, values, problem)) {
    std::cout << "[WARNING] Animation line " << lineNumber << ": " << problem.c_str()
              << "; skipped" << std::endl;
    return ANIMATION_LINE_REFUSED;
  }
  if ((int)values.size() > valuesPerLine) {
    std::cout << "[WARNING] Animation line " << lineNumber << " holds " << values.size()
              << " values, more than the " << valuesPerLine << " of line 1; skipped"
              << std::endl;
    return ANIMATION_LINE_REFUSED;
  }
  for (int i = 0; i < (int)deformators.size(); i++) {
    VezEvadezator* d = deformators[i];
    // A deformer with no recorded start counts as holding only the animation's points. With a
    // start of 6 and 4 values, it must hold exactly 10 values; one with a point added since (12)
    // is skipped.
    const size_t first = i < (int)firstValues.size() ? firstValues[i] : 0;
    if (d->m_ControlPointsNewPos.size() != first + values.size()) {
      std::cout << "[WARNING] Animation line " << lineNumber << ": deformator " << i << " has "
                << d->m_ControlPointsNewPos.size() << " control point values, not "
                << first + values.size() << "; skipped for it" << std::endl;
      continue;
    }
    d->MoveControlPointsFrom(first, values);
  }
  return ANIMATION_LINE_APPLIED;
}
