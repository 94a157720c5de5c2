#ifndef PARAM_PARSER_H
#define PARAM_PARSER_H

#include "ZuString.h"

#include <map>
#include <vector>

// Every setting of a run: module -> key -> values, read once from the parameter
// file and the command-line tokens that follow it (which override the file).
//
// File format: white-space separated tokens. A token that begins with "-" or
// ends with ":" where a key could stand is a module header (all "-" and ":" are
// dropped from it); the first module is "General" and a module "Invalid"
// swallows tokens up to the next header. A key is followed by one value, or by
// a bracketed list: K 5, K [5], K [a b c], K [ a b ], K [ ] (empty list),
// K [] (one empty value). A key given again replaces its earlier values.
class ParamParser {
 public:
  ParamParser(const ZuString& fileName, const char** args, int argCount);

  // Each getter reports in ok whether the key exists and its values parse;
  // a missing key gives -1, -1.0, the empty string or an empty list.
  int GetIntValue(const ZuString& module, const ZuString& key, bool& ok) const;
  double GetDoubleValue(const ZuString& module, const ZuString& key, bool& ok) const;
  ZuString GetStrValue(const ZuString& module, const ZuString& key, bool& ok) const;
  ZuStringList& GetStrValues(const ZuString& module, const ZuString& key, bool& ok);
  const ZuStringList& GetStrValues(const ZuString& module, const ZuString& key, bool& ok) const;
  std::vector<int> GetIntValues(const ZuString& module, const ZuString& key, bool& ok) const;
  std::vector<double> GetDoubleValues(const ZuString& module, const ZuString& key, bool& ok) const;

  // A module with at least one key (from the file or the tokens).
  bool HasModule(const ZuString& module) const;

  void PrintParams() const;
  // Writes the store in the file format above, so that it reads back unchanged.
  void WriteParams(const ZuString& fileName) const;

 private:
  typedef std::map<ZuString, ZuStringList> KeyValues;

  void Parse(const ZuStringList& tokens, const ZuString& fileName);
  const ZuStringList* Find(const ZuString& module, const ZuString& key) const;

  std::map<ZuString, KeyValues> m_Params;
  ZuStringList m_EmptyList;
};

#endif
