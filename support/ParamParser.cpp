#include "ParamParser.h"

#include "ZuAssert.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>

namespace {

bool IsModuleHeader(const ZuString& token) { return token.startsWith("-") || token.endsWith(":"); }

ZuString WithoutBrackets(const ZuString& token) {
  ZuString value(token);
  return value.replace("[", "").replace("]", "");
}

// Whether text reads back as itself from the file format: a blank, tab or line
// end would split it, and an empty text leaves no token unless the format
// marks it (a lone "[]" value, a ":" module header).
bool IsOneToken(const ZuString& text, bool mayBeEmpty) {
  if (text.isEmpty()) return mayBeEmpty;
  for (char c : text.toStdString())
    if (c == ' ' || c == '\t' || c == '\n') return false;
  return true;
}

void WarnUnwritable(const ZuString& fileName, const ZuString& module, const ZuString& key,
                    const ZuString& text) {
  std::cout << "[WARNING] '" << text << "' (module '" << module << "', key '" << key
            << "') will not read back the same from " << fileName << std::endl;
}

// Every value of a list as a number; ok says whether the list exists and every
// value parsed.
template <typename Number, typename Parse>
std::vector<Number> ParseAll(const ZuStringList* values, bool& ok, Parse parse) {
  std::vector<Number> numbers;
  ok = values != NULL;
  if (!values) return numbers;
  numbers.reserve(values->count());
  for (const ZuString& value : *values) {
    bool parsed = false;
    numbers.push_back(parse(value, &parsed));
    ok = ok && parsed;
  }
  return numbers;
}

}  // namespace

ParamParser::ParamParser(const ZuString& fileName, const char** args, int argCount) {
  ZU_ASSERT(argCount<=0 || args!=NULL);
  if (argCount < 0) argCount = 0;

  ZuStringList tokens;
  std::ifstream paramFile(fileName.c_str());
  // A device (/dev/zero) never ends: read, it would fill the memory.
  struct stat status;
  const bool device = stat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
                      !S_ISFIFO(status.st_mode) && !S_ISDIR(status.st_mode);
  ZuString text;
  if (paramFile.is_open() && !device) text.readFromFile(paramFile);
  // A file that opens but cannot be read (a directory, a device) counts as
  // missing.
  const bool readable = paramFile.is_open() && !paramFile.bad() && !device;
  if (!readable && argCount == 0) {
    std::cout << "[ERROR] Param File does not exist and no command line arguments provided: "
              << fileName << std::endl;
    ZU_ASSERT(readable || argCount>0);
  }
  if (readable) tokens = text.replace("\n", " ").replace("\t", " ").split(" ");
  // Command-line tokens come last so that they override the file; each stays
  // one token even when it holds a blank.
  for (int a = 0; a < argCount; ++a) tokens.push_back(ZuString(args[a]));

  Parse(tokens, fileName);
}

void ParamParser::Parse(const ZuStringList& tokens, const ZuString& fileName) {
  const int tokenCount = tokens.count();
  ZuString module("General");
  int i = 0;
  while (i < tokenCount) {
    const ZuString& token = tokens[i];
    if (IsModuleHeader(token)) {
      module = token;
      module.replace("-", "").replace(":", "");
      if (module.isEmpty())
        std::cout << "[WARNING] Module header '" << token
                  << "' names no module: the keys after it are kept under an empty module name"
                  << std::endl;
      ++i;
      continue;
    }
    if (module == "Invalid") {
      ++i;
      continue;
    }

    const ZuString& key = token;
    ZuStringList& values = m_Params[module][key];
    values.clear();
    if (i + 1 >= tokenCount) {
      std::cout << "Failed to read file: " << fileName << std::endl;
      ZU_ASSERT(i+1<tokenCount);
    }

    int next = i + 1;
    const ZuString& first = tokens[next];
    if (!first.startsWith("[") || first.endsWith("]")) {
      values.push_back(WithoutBrackets(first));
      i = next + 1;
      continue;
    }

    if (first == "[") ++next;
    bool closed = false;
    while (next < tokenCount) {
      const ZuString& item = tokens[next++];
      if (item == "]") {
        closed = true;
        break;
      }
      values.push_back(WithoutBrackets(item));
      if (item.endsWith("]")) {
        closed = true;
        break;
      }
    }
    if (!closed)
      std::cout << "[WARNING] The list of key '" << key << "' in module '" << module << "' of "
                << fileName << " has no closing ']': it takes every token after it" << std::endl;
    i = next;
  }
}

const ZuStringList* ParamParser::Find(const ZuString& module, const ZuString& key) const {
  std::map<ZuString, KeyValues>::const_iterator moduleEntry = m_Params.find(module);
  if (moduleEntry == m_Params.end()) return NULL;
  KeyValues::const_iterator keyEntry = moduleEntry->second.find(key);
  if (keyEntry == moduleEntry->second.end()) return NULL;
  return &keyEntry->second;
}

bool ParamParser::HasModule(const ZuString& module) const {
  std::map<ZuString, KeyValues>::const_iterator moduleEntry = m_Params.find(module);
  return moduleEntry != m_Params.end() && !moduleEntry->second.empty();
}

// A key whose list is empty has no first value; the single-value getters treat
// it as missing.
int ParamParser::GetIntValue(const ZuString& module, const ZuString& key, bool& ok) const {
  const ZuStringList* values = Find(module, key);
  if (!values || values->count() == 0) {
    ok = false;
    return -1;
  }
  return (*values)[0].toInt(&ok);
}

double ParamParser::GetDoubleValue(const ZuString& module, const ZuString& key, bool& ok) const {
  const ZuStringList* values = Find(module, key);
  if (!values || values->count() == 0) {
    ok = false;
    return -1.0;
  }
  return (*values)[0].toDouble(&ok);
}

ZuString ParamParser::GetStrValue(const ZuString& module, const ZuString& key, bool& ok) const {
  const ZuStringList* values = Find(module, key);
  ok = values && values->count() > 0;
  return ok ? (*values)[0] : ZuString();
}

ZuStringList& ParamParser::GetStrValues(const ZuString& module, const ZuString& key, bool& ok) {
  const ZuStringList* values = Find(module, key);
  ok = values != NULL;
  if (ok) return const_cast<ZuStringList&>(*values);
  // A caller may have written into the list handed out for an earlier miss.
  m_EmptyList.clear();
  return m_EmptyList;
}

const ZuStringList& ParamParser::GetStrValues(const ZuString& module, const ZuString& key,
                                              bool& ok) const {
  const ZuStringList* values = Find(module, key);
  ok = values != NULL;
  return ok ? *values : m_EmptyList;
}

std::vector<int> ParamParser::GetIntValues(const ZuString& module, const ZuString& key,
                                           bool& ok) const {
  return ParseAll<int>(Find(module, key), ok,
                       [](const ZuString& value, bool* parsed) { return value.toInt(parsed); });
}

std::vector<double> ParamParser::GetDoubleValues(const ZuString& module, const ZuString& key,
                                                 bool& ok) const {
  return ParseAll<double>(Find(module, key), ok,
                          [](const ZuString& value, bool* parsed) { return value.toDouble(parsed); });
}

void ParamParser::PrintParams() const {
  for (const auto& moduleEntry : m_Params) {
    std::cout << "Module = " << moduleEntry.first << "\n";
    for (const auto& keyEntry : moduleEntry.second)
      std::cout << "\t'" << keyEntry.first << "' = [" << keyEntry.second.join(", ") << "]\n";
  }
  std::cout.flush();
}

void ParamParser::WriteParams(const ZuString& fileName) const {
  std::ofstream textStream(fileName.c_str(), std::ios::out | std::ios::trunc);
  ZU_ASSERT(textStream.is_open());
  for (const auto& moduleEntry : m_Params) {
    const ZuString& module = moduleEntry.first;
    textStream << module << ":\n";
    if (!IsOneToken(module, true)) WarnUnwritable(fileName, module, "", module);
    for (const auto& keyEntry : moduleEntry.second) {
      const ZuString& key = keyEntry.first;
      const ZuStringList& values = keyEntry.second;
      // Values are separated by blanks, not ", ", so that they read back
      // without a trailing comma; "[ ]" is the empty list, while "[]" would
      // read back as one empty value.
      textStream << "\t" << key << "\t"
                 << (values.count() == 0 ? ZuString("[ ]") : "[" + values.join(" ") + "]")
                 << "\n";
      if (!IsOneToken(key, false)) WarnUnwritable(fileName, module, key, key);
      for (const ZuString& value : values)
        if (!IsOneToken(value, values.count() == 1)) WarnUnwritable(fileName, module, key, value);
    }
  }
  textStream.close();
}
