#ifndef LINALG_WORKSPACE_H
#define LINALG_WORKSPACE_H

#include "ZuAssert.h"

#include <map>
#include <memory>

// Work arrays handed to LAPACK, kept per (slot, size) for the whole run so
// that repeated solves of one size allocate nothing. A buffer is shared by
// every caller of its (slot, size): finish with it before asking again.
template <class T>
using LinAlgWorkspaceMap = std::map<int, std::map<int, std::unique_ptr<T[]>>>;

// Returns the buffer stored under (slot, size), allocating it on first use;
// a new buffer is value-initialised only when `zeroed` is set.
template <class T>
T* LinAlgFindWorkspace(LinAlgWorkspaceMap<T>& workspaces, int size, int slot, bool zeroed) {
  ZU_ASSERT(size>=0);
  std::unique_ptr<T[]>& buffer = workspaces[slot][size];
  if (!buffer) buffer.reset(zeroed ? new T[size]() : new T[size]);
  return buffer.get();
}

#endif
