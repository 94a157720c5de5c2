/*
 * Implements the complex vector's own storage. Construction allocates m entries, copying
 * duplicates the array, and each accessor asserts that its index lies in [0, m).
 */
#include "LinAlgVectorComplex.h"

#include "ZuAssert.h"

#include <iostream>

LinAlgVectorComplex::LinAlgVectorComplex(int m) : m(m), data(nullptr) {
  ZU_ASSERT(m>0);
  data = new LinAlgComplex[m];
}

LinAlgVectorComplex::LinAlgVectorComplex(const LinAlgVectorComplex& src)
    : m(src.m), data(new LinAlgComplex[src.m]) {
  for (int i = 0; i < m; i++) data[i] = src.data[i];
}

LinAlgVectorComplex::~LinAlgVectorComplex() { delete[] data; }

LinAlgComplex& LinAlgVectorComplex::operator()(int i) {
  ZU_ASSERT(i<m && i>=0);
  return data[i];
}

void LinAlgVectorComplex::SetValue(int i, const LinAlgComplex& c) {
  ZU_ASSERT(i<m && i>=0);
  data[i] = c;
}

LinAlgComplex LinAlgVectorComplex::GetValue(int i) const {
  ZU_ASSERT(i<m && i>=0);
  return data[i];
}

// Entries go through LinAlgWriteEntry with ", " between them but none after the last, so a
// one-entry vector prints "[ x]".
void LinAlgVectorComplex::PrintMatlab() {
  std::cout << "[ ";
  for (int i = 0; i < m; i++) {
    LinAlgWriteEntry(std::cout, data[i]);
    if (i + 1 < m) std::cout << ", ";
  }
  std::cout << "]" << std::flush;
}
