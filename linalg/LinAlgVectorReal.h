#ifndef LINALG_VECTOR_REAL_H
#define LINALG_VECTOR_REAL_H

#include <vector>

// Owning dense vector of doubles. The entries are one contiguous array so that
// the matrix operations hand `data` to CBLAS and LAPACK in place. The size is
// fixed at construction; indices are 0-based.
class LinAlgVectorReal {
 public:
  bool ownsData;
  int m;
  double* data;

  LinAlgVectorReal(int m, double value);
  explicit LinAlgVectorReal(const std::vector<double>& v);
  // A deep copy: two vectors never share one array.
  LinAlgVectorReal(const LinAlgVectorReal& src);
  virtual ~LinAlgVectorReal();

  // Copies the first m entries of v (m being this vector's size); v must have
  // at least that many.
  LinAlgVectorReal& operator=(const LinAlgVectorReal& v);

  int Rows() const { return m; }

  double& operator()(int i);
  double operator()(int i) const;
  void SetValue(int i, double v);
  double GetValue(int i) const;

  void Multiply(double s);
  void Add(const LinAlgVectorReal& v2);
  void SetAll(double v);

  // Sum of pow(v_i, p): no root and no absolute value, so Norm(1.0) is the
  // plain sum of the entries and Norm(2.0) the squared length.
  double Norm(double p) const;

  std::vector<double> ToVector() const;

  // Writes "[ v0 v1 ... ]" to standard output; entries below eps in absolute
  // value are written as 0.
  void PrintMatlab(double eps) const;

  // Raw binary file: the m doubles in native representation, no header.
  // The vector must already have the file's size.
  bool WriteVectorBin(const char* path);
  bool ReadVectorBin(const char* path);
  // Text file: the m values on one line, each followed by a blank.
  bool WriteVectorASCII(const char* path);
  bool ReadVectorASCII(const char* path);
};

#endif
