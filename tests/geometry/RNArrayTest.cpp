/*
 * Unit tests for RNArray of pointers. The helpers store addresses from a static int table, so
 * distinct indices give distinct pointers and contents compare directly as std::vector<int*>. The
 * tests cover several areas: capacity growth, copying and assignment, insertion, removal and
 * lookup, shifting and reversal, sorting, and appending an array to itself. A seeded random run
 * checks each operation against std::vector. Death tests expect SIGABRT with set messages for bad
 * indices and for growth that fails.
 */
#include "RNArray.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Exposes the storage, to see what growth leaves in the new slots.
class InspectedArray : public RNArray<int*> {
 public:
  // Reads the base's storage directly with no index check, so it can look past NEntries at slots
  // that growth allocated but never filled; i must stay below NAllocated.
  int* Slot(int i) const { return static_cast<int*>(entries[i]); }
};

// Distinct addresses to store: the array never looks at what they point to.
int cells[64];
// i must stay in [0, 64). The random test draws indices up to 31 and appends cells 40 and 41.
int* Cell(int i) { return &cells[i]; }

// Copies entries 0 to NEntries-1 through operator[] so that gtest can compare and print whole
// contents at once.
std::vector<int*> Contents(const RNArray<int*>& array) {
  std::vector<int*> contents;
  for (int i = 0; i < array.NEntries(); i++) contents.push_back(array[i]);
  return contents;
}

std::vector<int*> Cells(std::initializer_list<int> indices) {
  std::vector<int*> result;
  for (int i : indices) result.push_back(Cell(i));
  return result;
}

// Builds the array by repeated Insert. The tests rely on Insert appending at the tail: ArrayOf({0,
// 1, 2}) must equal Cells({0, 1, 2}).
RNArray<int*> ArrayOf(std::initializer_list<int> indices) {
  RNArray<int*> array;
  for (int i : indices) array.Insert(Cell(i));
  return array;
}

// Sort passes pointers to slots, qsort-style, so each argument is dereferenced once to reach the
// stored int*. The comparator orders by address and returns -1, 0 or 1.
int CompareSlots(const void* a, const void* b) {
  const int* x = *static_cast<int* const*>(a);
  const int* y = *static_cast<int* const*>(b);
  return (x < y) ? -1 : (x > y) ? 1 : 0;
}

// BubbleSort passes the stored pointers themselves, not their slots, plus the user data given to
// it (nullptr here, unused). It orders by the pointed-to ints.
int CompareValues(void* a, void* b, void*) { return *static_cast<int*>(a) - *static_cast<int*>(b); }

}  // namespace

// Capacity starts at 0 and doubles from 1: insertions 1 to 5 give 1, 2, 4, 4, 8. Truncate and
// plain Empty keep the storage. Only Empty(1) frees it.
TEST(RNArray, GrowsToPowersOfTwoAndNeverShrinksUnlessEmptiedWithRelease) {
  InspectedArray array;
  EXPECT_EQ(array.NAllocated(), 0);
  const int expected[] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; i++) {
    array.Insert(Cell(i));
    EXPECT_EQ(array.NAllocated(), expected[i]) << "after insertion " << i + 1;
  }
  // Slots 5 to 7 came from the growth from 4 to 8 and were never written, so the test expects them
  // to be null.
  for (int i = 5; i < 8; i++) EXPECT_EQ(array.Slot(i), nullptr);
  array.Truncate(1);
  EXPECT_EQ(array.NEntries(), 1);
  EXPECT_EQ(array.NAllocated(), 8);
  array.Empty();
  EXPECT_EQ(array.NAllocated(), 8);
  array.Empty(1);
  EXPECT_EQ(array.NAllocated(), 0);
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(array.IsValid(), 1);

  InspectedArray resized;
  // Resize only sets capacity. It rounds 5 up to the next power of two, 8, and adds no entries. A
  // later Resize(3) does not shrink it.
  resized.Resize(5);
  EXPECT_EQ(resized.NAllocated(), 8);
  EXPECT_EQ(resized.NEntries(), 0);
  for (int i = 0; i < 8; i++) EXPECT_EQ(resized.Slot(i), nullptr);
  resized.Resize(3);
  EXPECT_EQ(resized.NAllocated(), 8);
}

TEST(RNArray, CopyAndAssignment) {
  const RNArray<int*> empty;
  const RNArray<int*> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.NAllocated(), 0);

  // Three insertions give a capacity of 4, and the copy of them is expected to have 4 slots as
  // well.
  const RNArray<int*> three = ArrayOf({0, 1, 2});
  const RNArray<int*> copy(three);
  EXPECT_EQ(Contents(copy), Cells({0, 1, 2}));
  EXPECT_EQ(copy.NAllocated(), 4);

  // Assigning an empty array keeps the storage and empties the target.
  RNArray<int*> target = ArrayOf({3, 4, 5, 6, 7});
  // An empty source leaves a count of 0 but keeps the target's 8 slots from its five entries. The
  // next assignment reuses them instead of shrinking.
  target = empty;
  EXPECT_EQ(target.NEntries(), 0);
  EXPECT_EQ(target.NAllocated(), 8);
  target = three;
  EXPECT_EQ(Contents(target), Cells({0, 1, 2}));
  EXPECT_EQ(target.NAllocated(), 8);

  // Self-assignment used to set the count to 0 before copying from itself.
  RNArray<int*>& alias = target;
  // Assigning through a reference makes source and target the same object, and the contents must
  // survive it.
  target = alias;
  EXPECT_EQ(Contents(target), Cells({0, 1, 2}));
}

TEST(RNArray, InsertRemoveFind) {
  RNArray<int*> array = ArrayOf({1, 2, 3});
  array.InsertHead(Cell(0));
  // Trace: {1, 2, 3} gets 0 at the head and becomes {0, 1, 2, 3}. InsertKth(p, 2) then puts p at
  // index 2 and moves later entries up, giving {0, 1, 9, 2, 3}.
  array.InsertKth(Cell(9), 2);
  array.InsertTail(Cell(4));
  EXPECT_EQ(Contents(array), Cells({0, 1, 9, 2, 3, 4}));
  EXPECT_EQ(array.Head(), Cell(0));
  EXPECT_EQ(array.Tail(), Cell(4));
  array.Remove(Cell(9));
  array.Remove(Cell(42));  // absent: nothing
  array.RemoveHead();
  array.RemoveTail();  // the last entry: nothing moves
  EXPECT_EQ(Contents(array), Cells({1, 2, 3}));
  // RemoveKth(1) closes the gap, so {1, 2, 3} becomes {1, 3}.
  array.RemoveKth(1);
  EXPECT_EQ(Contents(array), Cells({1, 3}));

  // A pointer stored twice is found in its lower slot.
  RNArray<int*> twice = ArrayOf({5, 6, 5});
  // FindEntry returns a pointer into the storage, so the difference of two results is an index
  // distance. Slot 0 minus slot 1 is -1, which shows the first 5 was found and not the one in slot
  // 2.
  EXPECT_EQ(twice.FindEntry(Cell(5)) - twice.FindEntry(Cell(6)), -1);
  EXPECT_EQ(*twice.FindEntry(Cell(5)), Cell(5));
  EXPECT_EQ(twice.FindIndex(Cell(5)), 0);
  EXPECT_EQ(twice.FindEntry(Cell(7)), nullptr);
  // Remove drops only the first match, so {5, 6, 5} becomes {6, 5}.
  twice.Remove(Cell(5));
  EXPECT_EQ(Contents(twice), Cells({6, 5}));

  // Pointers to const elements are stored as well.
  RNArray<const int*> constants;
  constants.Insert(Cell(1));
  EXPECT_EQ(constants.Kth(0), Cell(1));
}

TEST(RNArray, ReverseShiftAndSwapTable) {
  struct Case {
    const char* what;
    void (*operation)(RNArray<int*>&);
    std::vector<int*> expected;
  };
  // Each case starts from {0, 1, 2}. Shifts copy entries within the count and leave unreached
  // slots as they were. For example, Shift(-1) sets slot k to old slot k+1 for k < 2, and slot 2
  // keeps 2, giving {1, 2, 2}. In Reverse(start, length) and Shift(start, length, delta), a length
  // of 0 or one past the end means "to the end". Shift(0, 5, 1) is limited to sources 0 and 1,
  // whose targets 1 and 2 lie inside the count.
  const Case cases[] = {
      {"Shift(-1)", [](RNArray<int*>& a) { a.Shift(-1); }, Cells({1, 2, 2})},
      {"Shift(1)", [](RNArray<int*>& a) { a.Shift(1); }, Cells({0, 0, 1})},
      {"Shift(3): nothing left to move", [](RNArray<int*>& a) { a.Shift(3); }, Cells({0, 1, 2})},
      {"Reverse()", [](RNArray<int*>& a) { a.Reverse(); }, Cells({2, 1, 0})},
      {"Reverse(1, 0)", [](RNArray<int*>& a) { a.Reverse(1, 0); }, Cells({0, 2, 1})},
      {"Reverse(0, 2)", [](RNArray<int*>& a) { a.Reverse(0, 2); }, Cells({1, 0, 2})},
      {"Reverse(3, 1): past the end", [](RNArray<int*>& a) { a.Reverse(3, 1); }, Cells({0, 1, 2})},
      {"Swap(0, 2)", [](RNArray<int*>& a) { a.Swap(0, 2); }, Cells({2, 1, 0})},
      {"Shift(1, 1, -1)", [](RNArray<int*>& a) { a.Shift(1, 1, -1); }, Cells({1, 1, 2})},
      {"Shift(0, 0, -1): from slot 1", [](RNArray<int*>& a) { a.Shift(0, 0, -1); },
       Cells({1, 2, 2})},
      {"Shift(0, 5, 1): limited to the count", [](RNArray<int*>& a) { a.Shift(0, 5, 1); },
       Cells({0, 0, 1})},
      {"Shift(1, 0, 0)", [](RNArray<int*>& a) { a.Shift(1, 0, 0); }, Cells({0, 1, 2})},
  };
  for (const Case& c : cases) {
    RNArray<int*> array = ArrayOf({0, 1, 2});
    c.operation(array);
    EXPECT_EQ(Contents(array), c.expected) << c.what;
    // No shift, reverse or swap changes the count.
    EXPECT_EQ(array.NEntries(), 3) << c.what;
  }
  // With four entries, Reverse(1, 0) reverses slots 1 to 3. This confirms that length 0 runs to
  // the end and is not a fixed span.
  RNArray<int*> four = ArrayOf({0, 1, 2, 3});
  four.Reverse(1, 0);
  EXPECT_EQ(Contents(four), Cells({0, 3, 2, 1}));
}

// Moves by more than the count leave nothing to move, however far they reach:
// starts and deltas at the ends of the int range once wrapped and wrote far
// outside the storage.
TEST(RNArray, ShiftsAtTheEndsOfTheIntRangeMoveNothing) {
  struct Case {
    const char* what;
    void (*operation)(RNArray<int*>&);
  };
  // In the last case the start lies past the count, so even a delta of -1 finds no source to move.
  const Case cases[] = {
      {"Shift(INT_MIN)", [](RNArray<int*>& a) { a.Shift(INT_MIN); }},
      {"Shift(INT_MAX)", [](RNArray<int*>& a) { a.Shift(INT_MAX); }},
      {"Shift(1, 2, INT_MIN)", [](RNArray<int*>& a) { a.Shift(1, 2, INT_MIN); }},
      {"Shift(INT_MIN, 3, INT_MIN)", [](RNArray<int*>& a) { a.Shift(INT_MIN, 3, INT_MIN); }},
      {"Shift(0, 2, INT_MAX)", [](RNArray<int*>& a) { a.Shift(0, 2, INT_MAX); }},
      {"Shift(INT_MAX, INT_MAX, INT_MAX)",
       [](RNArray<int*>& a) { a.Shift(INT_MAX, INT_MAX, INT_MAX); }},
      {"Shift(INT_MAX, 1, -1)", [](RNArray<int*>& a) { a.Shift(INT_MAX, 1, -1); }},
  };
  for (const Case& c : cases) {
    RNArray<int*> array = ArrayOf({0, 1, 2, 3, 4});
    c.operation(array);
    EXPECT_EQ(Contents(array), Cells({0, 1, 2, 3, 4})) << c.what;
  }
}

TEST(RNArray, SortsAndBubbleSorts) {
  int values[] = {5, -2, 9, 0, 3};
  RNArray<int*> array;
  for (int& v : values) array.Insert(&v);
  array.BubbleSort(CompareValues, nullptr);
  // Only the order of values is checked, through the stored pointers; which of two equal values
  // comes first is left open.
  for (int i = 0; i + 1 < array.NEntries(); i++) EXPECT_LE(*array[i], *array[i + 1]);

  RNArray<int*> byAddress = ArrayOf({4, 0, 3, 1, 2});
  // Cells have ascending addresses by index, so sorting by address must give back index order.
  byAddress.Sort(CompareSlots);
  EXPECT_EQ(Contents(byAddress), Cells({0, 1, 2, 3, 4}));
}

TEST(RNArray, AppendingAnArrayToItselfDoublesIt) {
  RNArray<int*> array = ArrayOf({0, 1, 2});
  // {0, 1, 2} plus {3} gives 4 entries in 4 slots. Appending itself must copy those four entries
  // even though growth to 8 slots happens during the same call.
  array.Append(ArrayOf({3}));
  array.Append(array);
  EXPECT_EQ(Contents(array), Cells({0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(array.NAllocated(), 8);
}

// Random sequences of every operation against std::vector with the same rules.
TEST(RNArray, AgreesWithAVectorOnRandomOperations) {
  // A fixed seed makes every failing run reproducible.
  std::mt19937 random(16);
  for (int run = 0; run < 20; run++) {
    RNArray<int*> array;
    std::vector<int*> model;
    RNArray<int*> other = ArrayOf({40, 41});
    for (int step = 0; step < 400; step++) {
      const int n = static_cast<int>(model.size());
      // Draws uniformly from [0, bound] inclusive. For example, pick(n) as an insert index allows
      // appending at n.
      auto pick = [&](int bound) { return std::uniform_int_distribution<int>(0, bound)(random); };
      const int operation = pick(13);
      SCOPED_TRACE(testing::Message() << "run " << run << " step " << step << " op " << operation);
      switch (operation) {
        // Cases 0 and 1 both insert, so insertion is twice as likely as other operations and the
        // array tends to grow.
        case 0:
        case 1: {
          const int k = pick(n);
          int* p = Cell(pick(31));
          array.InsertKth(p, k);
          model.insert(model.begin() + k, p);
          break;
        }
        case 2:
          if (n > 0) {
            const int k = pick(n - 1);
            array.RemoveKth(k);
            model.erase(model.begin() + k);
          }
          break;
        case 3: {
          int* p = Cell(pick(31));
          array.Remove(p);
          const auto it = std::find(model.begin(), model.end(), p);
          if (it != model.end()) model.erase(it);
          break;
        }
        case 4:
          if (n > 1) {
            const int i = pick(n - 1), j = pick(n - 1);
            array.Swap(i, j);
            std::swap(model[i], model[j]);
          }
          break;
        case 5: {
          const int start = pick(n + 1), length = pick(n + 1) - 1;
          // start ranges over [0, n] and length over [-1, n]. The model reverses to the end when
          // length < 1 or runs past it. For n = 5, start = 3 and length = 4, the model reverses
          // only slots 3 and 4.
          array.Reverse(start, length);
          if (start < n) {
            const int run = (length < 1 || length > n - start) ? n - start : length;
            std::reverse(model.begin() + start, model.begin() + start + run);
          }
          break;
        }
        case 6: {
          // delta ranges over [-n-1, n+1]. When |delta| >= n nothing moves. For n = 4 and delta =
          // -1, slots 0 to 2 take old slots 1 to 3 and slot 3 is unchanged.
          const int delta = pick(2 * n + 2) - n - 1;
          array.Shift(delta);
          const int magnitude = std::abs(delta);
          if (n - magnitude >= 1) {
            const std::vector<int*> old = model;
            if (delta < 0)
              for (int k = 0; k < n - magnitude; k++) model[k] = old[k + magnitude];
            else
              for (int k = 0; k + delta < n; k++) model[k + delta] = old[k];
          }
          break;
        }
        case 7: {
          const int start = pick(n + 1), length = pick(n + 1) - 1, delta = pick(2 * n + 2) - n - 1;
          array.Shift(start, length, delta);
          // Every source slot that lies in the run and whose target lies inside
          // the count moves; targets are written in an order that reads each
          // source before it is overwritten.
          const std::vector<int*> old = model;
          if (delta != 0) {
            // Trace for n = 5, start 0, length 0, delta -2: first = 2, limit = 3, run = 3, so
            // slots 0 to 2 take old slots 2 to 4. For delta = 2 and start 1: limit = 5 - 2 - 1 =
            // 2, so slots 3 and 4 take old slots 1 and 2.
            const int first = (delta < 0) ? std::max(start, -delta) : start;
            const int limit = (delta < 0) ? n - first : n - delta - first;
            const int run = (length < 1 || length > limit) ? limit : length;
            for (int k = first; k < first + run; k++) model[k + delta] = old[k];
          }
          break;
        }
        case 8: {
          const int length = pick(n + 1);
          array.Truncate(length);
          // Truncate only shrinks; a length at or above the count leaves it as is.
          if (n > length) model.resize(length);
          break;
        }
        case 9:
          array.Append(other);
          model.push_back(Cell(40));
          model.push_back(Cell(41));
          break;
        case 10: {
          // The cap keeps doubling from growing without bound over 400 steps.
          if (n < 100) {
            array.Append(array);
            // The model copies first because std::vector::insert may not take a range from the
            // vector being inserted into.
            const std::vector<int*> old = model;
            model.insert(model.end(), old.begin(), old.end());
          }
          break;
        }
        case 11: {
          // A self-assignment and a copy round-trip must leave the contents as they were, so the
          // model does not change.
          RNArray<int*>& alias = array;
          array = alias;
          RNArray<int*> copy(array);
          array = copy;
          break;
        }
        case 12:
          array.Sort(CompareSlots);
          std::sort(model.begin(), model.end());
          break;
        case 13:
          // Emptying happens on about 1 step in 21 so that runs can build up long arrays. pick(1)
          // picks randomly whether storage is released.
          if (pick(20) == 0) {
            array.Empty(pick(1));
            model.clear();
          }
          break;
      }
      // ASSERT ends the run at the first mismatch, since every later step would also differ.
      ASSERT_EQ(Contents(array), model);
      ASSERT_GE(array.NAllocated(), array.NEntries());
    }
  }
}

TEST(RNArrayDeathTest, IndicesOutsideTheContentsStop) {
  RNArray<int*> array = ArrayOf({0, 1});
  // Kth accepts [0, NEntries) and InsertKth accepts [0, NEntries]. So 2 is outside for Kth, and 3
  // is outside for the insert into two entries.
  EXPECT_EXIT(array.Kth(2), testing::KilledBySignal(SIGABRT), "Kth: array index 2 outside \\[0, 2\\)");
  EXPECT_EXIT(array.InsertKth(Cell(0), 3), testing::KilledBySignal(SIGABRT),
              "Insert: array index 3 outside \\[0, 3\\)");
  EXPECT_EXIT(array.RemoveKth(-1), testing::KilledBySignal(SIGABRT), "Remove: array index -1");
  RNArray<int*> empty;
  // RemoveTail on an empty array reaches index -1 and stops with the same message as
  // RemoveKth(-1).
  EXPECT_EXIT(empty.RemoveTail(), testing::KilledBySignal(SIGABRT), "Remove: array index -1");
  EXPECT_EXIT(array.Swap(0, 5), testing::KilledBySignal(SIGABRT), "Swap: array index 5");
}

TEST(RNArrayDeathTest, GrowthBeyondTheLargestSizeStopsWithAMessage) {
  RNArray<int*> array;
  // INT_MAX has no power-of-two capacity that fits an int, so the array aborts before any
  // allocation.
  EXPECT_EXIT(array.Resize(INT_MAX), testing::KilledBySignal(SIGABRT),
              "Unable to grow array to 2147483647 entries");
}

TEST(RNArrayDeathTest, FailedAllocationStopsWithAMessage) {
  RNArray<int*> array;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator reports a failed allocation itself.
  GTEST_SKIP() << "allocation failure is the sanitizer's to report";
#else
  // Room for what the process holds now and little more, so that a 4 GiB
  // block cannot be had.
  auto allocateUnderLimit = [&] {
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    // If statm cannot be read, the test aborts without the expected message, which makes the death
    // test fail instead of passing silently.
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::abort();
    std::fclose(statm);
    // The first statm field is the program's total size in pages, taken at 4096 bytes each. 64 MiB
    // of headroom leaves too little room for 2^29 pointers.
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t(64) << 20);
    const struct rlimit bound = {limit, limit};
    setrlimit(RLIMIT_AS, &bound);
    // This runs in the death test's child process, so the address-space limit does not reach the
    // parent. Reaching exit(0) would mean the allocation succeeded, and the expectation would
    // fail.
    array.Resize(1 << 29);
    std::exit(0);
  };
  EXPECT_EXIT(allocateUnderLimit(), testing::KilledBySignal(SIGABRT),
              "Unable to allocate array of 536870912 entries");
#endif
}
