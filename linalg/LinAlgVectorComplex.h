#ifndef LINALG_VECTOR_COMPLEX_H
#define LINALG_VECTOR_COMPLEX_H

#include "LinAlgComplex.h"

// Owning dense vector of complex numbers; `data` is a double-complex array
// that the complex matrix hands to CBLAS and LAPACK in place. The size is
// fixed at construction and positive; indices are 0-based.
class LinAlgVectorComplex {
 public:
  int m;
  LinAlgComplex* data;

  explicit LinAlgVectorComplex(int m);
  // A deep copy: two vectors never share one array.
  LinAlgVectorComplex(const LinAlgVectorComplex& src);
  LinAlgVectorComplex& operator=(const LinAlgVectorComplex&) = delete;
  virtual ~LinAlgVectorComplex();

  int Rows() const { return m; }

  LinAlgComplex& operator()(int i);
  void SetValue(int i, const LinAlgComplex& c);
  LinAlgComplex GetValue(int i) const;

  // Writes "[ 1+2i, 3, 4-1i]" to standard output.
  void PrintMatlab();
};

#endif
