/*
 * Implements the pointer array over one malloc'd block of nallocated slots, of which the first
 * nentries are in use. Grow is the only place that enlarges the block, always to a power of two
 * from GrownSize, and every insertion path calls it before writing past nallocated. Bad indices
 * and failed allocations end the process through RNAbort instead of returning an error.
 */
#include "RNArray.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "RNBasics.h"

namespace {

// The smallest power of two that is at least needed (1 for 0 or 1).
int GrownSize(int needed) {
  // 2^30, which is INT_MAX / 2 + 1, is the largest power of two an int holds; beyond it the
  // doubling below would overflow. Needed 5 gives 1, 2, 4, 8.
  if (needed > INT_MAX / 2 + 1) RNAbort("Unable to grow array to %d entries", needed);
  int size = 1;
  while (size < needed) size *= 2;
  return size;
}

}  // namespace

RNVArray::RNVArray() : entries(nullptr), nallocated(0), nentries(0) {}

RNVArray::RNVArray(const RNVArray& array) : entries(nullptr), nallocated(0), nentries(0) {
  if (array.nentries == 0) return;
  Grow(array.nentries);
  for (int i = 0; i < array.nentries; i++) entries[i] = array.entries[i];
  nentries = array.nentries;
}

RNVArray::~RNVArray() { std::free(entries); }

RNVArray& RNVArray::operator=(const RNVArray& array) {
  if (this == &array) return *this;
  // Cleared before growing so that Grow copies none of the old entries that are about to be
  // replaced.
  nentries = 0;
  if (array.nentries == 0) return *this;
  if (array.nentries > nallocated) Grow(array.nentries);
  for (int i = 0; i < array.nentries; i++) entries[i] = array.entries[i];
  nentries = array.nentries;
  return *this;
}

int RNVArray::IsValid() const { return 1; }

void RNVArray::Grow(int needed) {
  const int size = GrownSize(needed);
  void** grown = static_cast<void**>(std::malloc(static_cast<size_t>(size) * sizeof(void*)));
  if (!grown) RNAbort("Unable to allocate array of %d entries", size);
  for (int i = 0; i < nentries; i++) grown[i] = entries[i];
  for (int i = nentries; i < size; i++) grown[i] = nullptr;
  std::free(entries);
  entries = grown;
  nallocated = size;
}

// Insert passes nentries + 1 as the limit, so index NEntries(), which is an append, passes the
// check.
void RNVArray::CheckIndex(int index, int limit, const char* operation) const {
  if (index < 0 || index >= limit)
    RNAbort("%s: array index %d outside [0, %d)", operation, index, limit);
}

void* RNVArray::InternalKth(int k) const {
  CheckIndex(k, nentries, "RNVArray::Kth");
  return entries[k];
}

void** RNVArray::FindEntry(const void* data) const {
  const int index = FindIndex(data);
  return (index < 0) ? nullptr : &entries[index];
}

int RNVArray::FindIndex(const void* data) const {
  for (int i = 0; i < nentries; i++)
    if (entries[i] == data) return i;
  return -1;
}

void RNVArray::Truncate(int length) {
  // A negative length empties the array; a length at or above the count changes nothing.
  if (nentries > length) nentries = (length < 0) ? 0 : length;
}

void RNVArray::Resize(int length) {
  if (length > nallocated) Grow(length);
}

void RNVArray::Empty(int deallocate) {
  nentries = 0;
  if (deallocate) {
    std::free(entries);
    entries = nullptr;
    nallocated = 0;
  }
}

void RNVArray::InternalInsert(void* data, int index) {
  CheckIndex(index, nentries + 1, "RNVArray::Insert");
  if (nentries + 1 > nallocated) Grow(nentries + 1);
  // Top down, so each slot is read before it is overwritten.
  for (int i = nentries; i > index; i--) entries[i] = entries[i - 1];
  entries[index] = data;
  nentries++;
}

void RNVArray::InternalRemove(int index) {
  CheckIndex(index, nentries, "RNVArray::Remove");
  for (int i = index; i < nentries - 1; i++) entries[i] = entries[i + 1];
  nentries--;
}

void RNVArray::Append(const RNVArray& array) {
  // Counted before the first insertion, so appending an array to itself ends.
  const int count = array.nentries;
  // Grown once up front, so the inserts below never reallocate partway through the loop.
  if (nentries + count > nallocated) Grow(nentries + count);
  for (int i = 0; i < count; i++) InternalInsert(array.entries[i], nentries);
}

void RNVArray::SwapEntries(void** a, void** b) {
  void* t = *a;
  *a = *b;
  *b = t;
}

void RNVArray::Swap(int i, int j) {
  CheckIndex(i, nentries, "RNVArray::Swap");
  CheckIndex(j, nentries, "RNVArray::Swap");
  SwapEntries(&entries[i], &entries[j]);
}

void RNVArray::Reverse() { Reverse(0, nentries); }

void RNVArray::Reverse(int start, int length) {
  if (start < 0) start = 0;
  if (start >= nentries) return;
  // E.g. 5 entries, Reverse(1, 0): length becomes 4, and slots 1 and 4, then 2 and 3, are swapped.
  if (length < 1 || length > nentries - start) length = nentries - start;
  for (int i = start, j = start + length - 1; i < j; i++, j--) SwapEntries(&entries[i], &entries[j]);
}

// Bounds are worked out in 64 bits: a delta or start near the ends of the int
// range would otherwise wrap and send the copies outside the storage.
void RNVArray::Shift(int delta) {
  const long long magnitude = std::llabs(static_cast<long long>(delta));
  if (nentries - magnitude < 1) return;
  const int count = nentries - static_cast<int>(magnitude);
  if (delta < 0) {
    // Ascending: each source lies -delta slots above its target, so it is read before it is
    // overwritten.
    for (int k = 0; k < count; k++) entries[k] = entries[k - delta];
  } else if (delta > 0) {
    // Descending for the same reason. E.g. 5 entries, delta 2: slots 2..4 get the old 0..2, and
    // slots 0 and 1 keep theirs.
    for (int k = count - 1; k >= 0; k--) entries[k + delta] = entries[k];
  }
}

void RNVArray::Shift(int start, int length, int delta) {
  if (delta == 0) return;
  long long first = (start < 0) ? 0 : start;
  long long limit;
  if (delta < 0) {
    // No slot below 0 is written: the run starts where its target is 0 or more.
    first = std::max(first, -static_cast<long long>(delta));
    limit = nentries - first;
  } else {
    // No slot at or past the count is written.
    limit = nentries - static_cast<long long>(delta) - first;
  }
  // E.g. 6 entries, start 1, length 0, delta 2: limit is 6 - 2 - 1 = 3, so slots 1..3 move to
  // 3..5.
  const long long run = (length < 1 || length > limit) ? limit : length;
  if (run < 1) return;
  if (delta < 0) {
    for (long long k = first; k < first + run; k++) entries[k + delta] = entries[k];
  } else {
    for (long long k = first + run - 1; k >= first; k--) entries[k + delta] = entries[k];
  }
}

void RNVArray::Sort(int (*compare)(const void*, const void*)) {
  // qsort passes compare the slot addresses, which are void** values, not the stored pointers.
  if (nentries > 1) std::qsort(entries, static_cast<size_t>(nentries), sizeof(void*), compare);
}

void RNVArray::BubbleSort(int (*compare)(void*, void*, void*), void* data) {
  // Each pass leaves in slot i the least of slots i onward under compare; only a negative result
  // swaps.
  for (int i = 0; i < nentries; i++)
    for (int j = i + 1; j < nentries; j++)
      if (compare(entries[j], entries[i], data) < 0) SwapEntries(&entries[i], &entries[j]);
}

// Both hooks do no work; init reports success as 1.
int RNInitArray() { return 1; }
void RNStopArray() {}
