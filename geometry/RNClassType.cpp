/*
 * Builds class records that copy their name and free the copy themselves; the name-only
 * constructor numbers records from a file-wide counter.
 */
#include "RNClassType.h"

#include <cstring>

namespace {

int RNnclass_ids = 0;

char* CopyName(const char* name) {
  if (!name) return nullptr;
  char* copy = new char[std::strlen(name) + 1];
  std::strcpy(copy, name);
  return copy;
}

}  // namespace

// Id 0, which the counter never issues.
const RNClassType RNnull_class_type(0, "");

RNClassType::RNClassType(const char* name) : id(++RNnclass_ids), name(CopyName(name)) {}

RNClassType::RNClassType(int id, const char* name) : id(id), name(CopyName(name)) {}

RNClassType::~RNClassType() { delete[] name; }

int RNInitClassType() { return 1; }
void RNStopClassType() {}
