#include "LinAlgMatrixHermBand.h"

#include "LinAlgLapack.h"
#include "ZuAssert.h"

#include <algorithm>

namespace {

LinAlgComplex Conj(const LinAlgComplex& c) { return LinAlgComplex(c.re, -c.im); }

// LAPACK wants kd < n; a wider band only stores zeros.
int StoredBandwidth(int n, int kd) { return n > 0 ? std::min(kd, n - 1) : kd; }

}  // namespace

LinAlgMatrixHermBand::LinAlgMatrixHermBand(int n, int kd) : m_n(n), m_kd(kd), m_Factored(false) {
  ZU_ASSERT(n >= 0 && kd >= 0);
  m_kd = StoredBandwidth(n, kd);
  m_Band.assign(static_cast<size_t>(m_kd + 1) * static_cast<size_t>(m_n), LinAlgComplex(0, 0));
}

size_t LinAlgMatrixHermBand::Bytes(int n, int kd) {
  return static_cast<size_t>(StoredBandwidth(n, kd) + 1) * static_cast<size_t>(n) *
         sizeof(LinAlgComplex);
}

void LinAlgMatrixHermBand::AddHermitian(int i, int j, const LinAlgComplex& v) {
  ZU_ASSERT(!m_Factored);
  ZU_ASSERT(i != j || v.im == 0);
  LinAlgComplex value = v;
  if (i < j) {
    std::swap(i, j);
    value = Conj(v);
  }
  ZU_ASSERT(j >= 0 && i < m_n && i - j <= m_kd);
  m_Band[static_cast<size_t>(i - j) + static_cast<size_t>(j) * (m_kd + 1)] += value;
}

LinAlgComplex LinAlgMatrixHermBand::operator()(int i, int j) const {
  ZU_ASSERT(!m_Factored);
  ZU_ASSERT(i >= 0 && j >= 0 && i < m_n && j < m_n);
  const bool mirrored = i < j;
  if (mirrored) std::swap(i, j);
  if (i - j > m_kd) return LinAlgComplex(0, 0);
  const LinAlgComplex& stored =
      m_Band[static_cast<size_t>(i - j) + static_cast<size_t>(j) * (m_kd + 1)];
  return mirrored ? Conj(stored) : stored;
}

void LinAlgMatrixHermBand::Multiply(const LinAlgComplex* x, LinAlgComplex* y) const {
  ZU_ASSERT(!m_Factored);
  for (int i = 0; i < m_n; ++i) y[i] = LinAlgComplex(0, 0);
  for (int j = 0; j < m_n; ++j) {
    const LinAlgComplex* column = &m_Band[static_cast<size_t>(j) * (m_kd + 1)];
    y[j] += column[0] * x[j];
    const int last = std::min(m_n - 1, j + m_kd);
    for (int i = j + 1; i <= last; ++i) {
      y[i] += column[i - j] * x[j];
      y[j] += Conj(column[i - j]) * x[i];
    }
  }
}

int LinAlgMatrixHermBand::FactorCholesky() {
  ZU_ASSERT(!m_Factored);
  if (m_n == 0) {
    m_Factored = true;
    return 0;
  }
  const char lower = 'L';
  const int ldab = m_kd + 1;
  int info = 0;
  zpbtrf_(&lower, &m_n, &m_kd, m_Band.data(), &ldab, &info, 1);
  m_Factored = info == 0;
  return info;
}

void LinAlgMatrixHermBand::SolveFactored(LinAlgComplex* b, int nrhs) const {
  ZU_ASSERT(m_Factored && nrhs >= 0);
  if (m_n == 0 || nrhs == 0) return;
  const char lower = 'L';
  const int ldab = m_kd + 1;
  int info = 0;
  zpbtrs_(&lower, &m_n, &m_kd, &nrhs, m_Band.data(), &ldab, b, &m_n, &info, 1);
  ZU_ASSERT(info==0);
}
