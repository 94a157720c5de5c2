#ifndef VZ_TEST_PARAMS_H
#define VZ_TEST_PARAMS_H

#include "ParamParser.h"
#include "VzTestFiles.h"

#include <string>
#include <vector>

namespace vztest {

// The parameter store the program makes of a parameter file holding `text`,
// followed by the command-line tokens `args`.
inline ParamParser ParamsFromText(const std::string& text, std::vector<const char*> args = {}) {
  TempDir dir;
  const std::string path = dir.Write("params.txt", text);
  return ParamParser(ZuString(path.c_str()), args.data(), static_cast<int>(args.size()));
}

}  // namespace vztest

#endif
