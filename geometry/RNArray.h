#ifndef RN_ARRAY_H
#define RN_ARRAY_H

// A growable array of untyped pointers. It stores the pointers only: what they
// point to is never owned or released. Storage grows to the smallest power of
// two that holds what is needed and shrinks only through Empty(TRUE).
class RNVArray {
 public:
  RNVArray();
  RNVArray(const RNVArray& array);
  ~RNVArray();
  // Assigning an array to itself keeps its contents.
  RNVArray& operator=(const RNVArray& array);

  int NEntries() const { return nentries; }
  int NAllocated() const { return nallocated; }
  bool IsEmpty() const { return nentries == 0; }
  int IsValid() const;

  // Entry k; 0 <= k < NEntries() is checked.
  void* InternalKth(int k) const;
  // The address of the first slot that holds data, or null.
  void** FindEntry(const void* data) const;
  // Index of the first slot that holds data, or -1.
  int FindIndex(const void* data) const;

  void Truncate(int length);
  // Grows the storage to hold length entries; the count stays.
  void Resize(int length);
  void Empty(int deallocate = 0);
  // 0 <= index <= NEntries() is checked.
  void InternalInsert(void* data, int index);
  // 0 <= index < NEntries() is checked.
  void InternalRemove(int index);
  // Appending an array to itself doubles it.
  void Append(const RNVArray& array);

  void SwapEntries(void** a, void** b);
  void Swap(int i, int j);
  void Reverse();
  // A length below 1, or one past the end, means up to the last entry.
  void Reverse(int start, int length);
  // Moves the contents by delta slots within the count; slots that are not
  // overwritten keep their old pointers.
  void Shift(int delta);
  void Shift(int start, int length, int delta);
  // The comparator gets the addresses of two slots.
  void Sort(int (*compare)(const void*, const void*));
  // The comparator gets the stored pointers and the caller's data.
  void BubbleSort(int (*compare)(void*, void*, void*), void* data);

 protected:
  void** entries;
  int nallocated;
  int nentries;

 private:
  void Grow(int needed);
  void CheckIndex(int index, int limit, const char* operation) const;
};

// The typed form of RNVArray for pointers to one element type, for example
// RNArray<R3Point*>.
template <class PtrType>
class RNArray : public RNVArray {
 public:
  RNArray() = default;
  RNArray(const RNArray& array) = default;
  RNArray& operator=(const RNArray& array) = default;

  PtrType Kth(int k) const { return static_cast<PtrType>(InternalKth(k)); }
  PtrType operator[](int k) const { return Kth(k); }
  PtrType Head() const { return Kth(0); }
  PtrType Tail() const { return Kth(nentries - 1); }

  void Insert(PtrType data) { InternalInsert(Erase(data), nentries); }
  void InsertHead(PtrType data) { InternalInsert(Erase(data), 0); }
  void InsertTail(PtrType data) { InternalInsert(Erase(data), nentries); }
  void InsertKth(PtrType data, int k) { InternalInsert(Erase(data), k); }
  // Removes the first slot that holds data; nothing when there is none.
  void Remove(PtrType data) {
    const int index = FindIndex(data);
    if (index >= 0) InternalRemove(index);
  }
  void RemoveHead() { InternalRemove(0); }
  void RemoveTail() { InternalRemove(nentries - 1); }
  void RemoveKth(int k) { InternalRemove(k); }
  PtrType* FindEntry(PtrType data) const {
    return reinterpret_cast<PtrType*>(RNVArray::FindEntry(data));
  }
  void Append(const RNArray& array) { RNVArray::Append(array); }

 private:
  static void* Erase(PtrType data) { return const_cast<void*>(static_cast<const void*>(data)); }
};

int RNInitArray();
void RNStopArray();

#endif
