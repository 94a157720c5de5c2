/*
 * Implements the real vector: arithmetic and access on its contiguous array, printing, and binary
 * and text file round trips. Every constructor allocates its own array and sets ownsData, which
 * the destructor checks before freeing. The readers fill a scratch vector and copy it in only once
 * all m values have arrived, so a failed read leaves the entries unchanged.
 */
#include "LinAlgVectorReal.h"

#include "ZuAssert.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

LinAlgVectorReal::LinAlgVectorReal(int m, double value) : ownsData(true), m(m), data(new double[m]) {
  SetAll(value);
}

LinAlgVectorReal::LinAlgVectorReal(const std::vector<double>& v)
    : ownsData(true), m(static_cast<int>(v.size())), data(new double[v.size()]) {
  for (int i = 0; i < m; i++) data[i] = v[i];
}

LinAlgVectorReal::LinAlgVectorReal(const LinAlgVectorReal& src)
    : ownsData(true), m(src.m), data(new double[src.m]) {
  for (int i = 0; i < m; i++) data[i] = src.data[i];
}

LinAlgVectorReal::~LinAlgVectorReal() {
  if (ownsData) delete[] data;
}

// Copies only this vector's m entries, so a longer v is cut short; assigning a vector to itself
// changes nothing.
LinAlgVectorReal& LinAlgVectorReal::operator=(const LinAlgVectorReal& v) {
  // A shorter source would be read past its end.
  ZU_ASSERT(v.m>=m);
  if (&v != this)
    for (int i = 0; i < m; i++) data[i] = v.data[i];
  return *this;
}

double& LinAlgVectorReal::operator()(int i) {
  ZU_ASSERT(i<m && i>=0);
  return data[i];
}

double LinAlgVectorReal::operator()(int i) const {
  ZU_ASSERT(i<m && i>=0);
  return data[i];
}

void LinAlgVectorReal::SetValue(int i, double v) {
  ZU_ASSERT(i<m && i>=0);
  data[i] = v;
}

double LinAlgVectorReal::GetValue(int i) const {
  ZU_ASSERT(i<m && i>=0);
  return data[i];
}

void LinAlgVectorReal::Multiply(double s) {
  for (int i = 0; i < m; i++) data[i] *= s;
}

void LinAlgVectorReal::Add(const LinAlgVectorReal& v2) {
  ZU_ASSERT(v2.m==m);
  for (int i = 0; i < m; i++) data[i] += v2.data[i];
}

void LinAlgVectorReal::SetAll(double v) {
  for (int i = 0; i < m; i++) data[i] = v;
}

// Entries (-1, 2) give 1 with p = 1 and 5 with p = 2. A non-integer p on a negative entry makes
// pow return NaN.
double LinAlgVectorReal::Norm(double p) const {
  double sum = 0;
  for (int i = 0; i < m; i++) sum += std::pow(data[i], p);
  return sum;
}

std::vector<double> LinAlgVectorReal::ToVector() const { return std::vector<double>(data, data + m); }

// With eps 1e-9, an entry of 3e-12 prints as 0. Each entry, the last included, is followed by a
// blank.
void LinAlgVectorReal::PrintMatlab(double eps) const {
  std::cout << "[ ";
  for (int i = 0; i < m; i++) {
    if (std::fabs(data[i]) < eps)
      std::cout << 0 << " ";
    else
      std::cout << data[i] << " ";
  }
  std::cout << "]" << std::flush;
}

// A file that cannot be opened trips the assertion instead of returning false. The result is true
// only when all m doubles were written and the close succeeded.
bool LinAlgVectorReal::WriteVectorBin(const char* path) {
  FILE* file = std::fopen(path, "wb");
  ZU_ASSERT(file!=NULL);
  const bool written = std::fwrite(data, sizeof(double), m, file) == static_cast<size_t>(m);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool LinAlgVectorReal::ReadVectorBin(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == NULL) return false;
  // Read into a scratch copy so that a short file leaves the vector as it was.
  std::vector<double> values(m);
  const bool complete = std::fread(values.data(), sizeof(double), m, file) == static_cast<size_t>(m);
  std::fclose(file);
  if (!complete) return false;
  for (int i = 0; i < m; i++) data[i] = values[i];
  return true;
}

// False when writing or closing has set the stream's fail state.
bool LinAlgVectorReal::WriteVectorASCII(const char* path) {
  std::ofstream textStream(path);
  ZU_ASSERT(textStream.is_open());
  for (int i = 0; i < m; i++) textStream << data[i] << " ";
  textStream.close();
  return !textStream.fail();
}

// Stops at the first value that fails to parse; any values after the m-th are ignored.
bool LinAlgVectorReal::ReadVectorASCII(const char* path) {
  std::ifstream textStream(path);
  if (!textStream.is_open()) return false;
  std::vector<double> values(m);
  for (int i = 0; i < m; i++)
    if (!(textStream >> values[i])) return false;
  for (int i = 0; i < m; i++) data[i] = values[i];
  return true;
}
