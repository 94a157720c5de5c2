/*
 * Symmetric positive definite band matrix kept as its lower band in LAPACK's layout. Entries are
 * accumulated with AddSymmetric and may be read or multiplied while unfactored; the matrix is then
 * factored once in place by dpbtrf and solved any number of times by dpbtrs. m_Factored separates
 * the two phases: the accessors assert it is false, and SolveFactored asserts it is true.
 */
#include "LinAlgMatrixSymBand.h"

#include "LinAlgLapack.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cstdlib>

LinAlgMatrixSymBand::LinAlgMatrixSymBand(int n, int kd) : m_n(n), m_kd(kd), m_Factored(false) {
  ZU_ASSERT(n >= 0 && kd >= 0);
  // LAPACK wants kd < n; a wider band only stores zeros.
  if (m_n > 0) m_kd = std::min(m_kd, m_n - 1);
  m_Band.assign(static_cast<size_t>(m_kd + 1) * static_cast<size_t>(m_n), 0.0);
}

size_t LinAlgMatrixSymBand::Bytes(int n, int kd) {
  // Applies the same clamp as the constructor, so the byte count matches what it allocates.
  const int stored = n > 0 ? std::min(kd, n - 1) : kd;
  return static_cast<size_t>(stored + 1) * static_cast<size_t>(n) * sizeof(double);
}

void LinAlgMatrixSymBand::AddSymmetric(int i, int j, double v) {
  ZU_ASSERT(!m_Factored);
  // Only the lower triangle is stored, so (i, j) and (j, i) reach the same entry.
  if (i < j) std::swap(i, j);
  ZU_ASSERT(j >= 0 && i < m_n && i - j <= m_kd);
  m_Band[static_cast<size_t>(i - j) + static_cast<size_t>(j) * (m_kd + 1)] += v;
}

double LinAlgMatrixSymBand::operator()(int i, int j) const {
  ZU_ASSERT(!m_Factored);
  ZU_ASSERT(i >= 0 && j >= 0 && i < m_n && j < m_n);
  if (i < j) std::swap(i, j);
  if (i - j > m_kd) return 0.0;
  return m_Band[static_cast<size_t>(i - j) + static_cast<size_t>(j) * (m_kd + 1)];
}

void LinAlgMatrixSymBand::Multiply(const double* x, double* y) const {
  ZU_ASSERT(!m_Factored);
  for (int i = 0; i < m_n; ++i) y[i] = 0.0;
  for (int j = 0; j < m_n; ++j) {
    const double* column = &m_Band[static_cast<size_t>(j) * (m_kd + 1)];
    y[j] += column[0] * x[j];
    const int last = std::min(m_n - 1, j + m_kd);
    for (int i = j + 1; i <= last; ++i) {
      y[i] += column[i - j] * x[j];
      // Each stored off-diagonal entry stands for two entries of the full matrix and is used for
      // both y[i] and y[j].
      y[j] += column[i - j] * x[i];
    }
  }
}

int LinAlgMatrixSymBand::FactorCholesky() {
  ZU_ASSERT(!m_Factored);
  if (m_n == 0) {
    m_Factored = true;
    return 0;
  }
  const char lower = 'L';
  const int ldab = m_kd + 1;
  int info = 0;
  dpbtrf_(&lower, &m_n, &m_kd, m_Band.data(), &ldab, &info, 1);
  // The flag stays false on failure, so SolveFactored asserts instead of using a partial factor.
  m_Factored = info == 0;
  return info;
}

void LinAlgMatrixSymBand::SolveFactored(double* b, int nrhs) const {
  ZU_ASSERT(m_Factored && nrhs >= 0);
  if (m_n == 0 || nrhs == 0) return;
  const char lower = 'L';
  const int ldab = m_kd + 1;
  int info = 0;
  dpbtrs_(&lower, &m_n, &m_kd, &nrhs, m_Band.data(), &ldab, b, &m_n, &info, 1);
  ZU_ASSERT(info==0);
}
