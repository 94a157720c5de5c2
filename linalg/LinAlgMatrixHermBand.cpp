#include "LinAlgMatrixHermBand.h"

#include "LinAlgLapack.h"
#include "ZuAssert.h"

#include <cblas.h>

#include <algorithm>

namespace {

LinAlgComplex Conj(const LinAlgComplex& c) { return LinAlgComplex(c.re, -c.im); }

const LinAlgComplex kOne(1, 0);
const LinAlgComplex kMinusOne(-1, 0);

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
  // LAPACK solves one column at a time, reading the whole factor for each:
  // many columns go through blocks of the factor instead.
  if (nrhs >= 4 && m_kd >= 8) {
    SolveBlocked(b, nrhs);
    return;
  }
  const char lower = 'L';
  const int ldab = m_kd + 1;
  int info = 0;
  zpbtrs_(&lower, &m_n, &m_kd, &nrhs, m_Band.data(), &ldab, b, &m_n, &info, 1);
  ZU_ASSERT(info==0);
}

void LinAlgMatrixHermBand::SolveBlocked(LinAlgComplex* b, int nrhs) const {
  // A = L L^H with L lower and kd wide. In blocks of kd rows, row block k of
  // L is a lower triangle D_k on the diagonal and an upper triangle E_k
  // beside it, left of the diagonal: L Y = B and then L^H X = Y are
  // triangular solves with D_k and products with E_k, all over every column
  // of B at once.
  const int nb = m_kd, ldab = m_kd + 1;
  std::vector<LinAlgComplex> diagonal(static_cast<size_t>(nb) * nb);
  std::vector<LinAlgComplex> beside(static_cast<size_t>(nb) * nb);
  // Column j of a block holds the band's column j from the block's first row
  // on: one run of the band each.
  auto fillDiagonal = [&](int r0, int m) {
    for (int j = 0; j < m; ++j) {
      const LinAlgComplex* column = &m_Band[static_cast<size_t>(r0 + j) * ldab];
      LinAlgComplex* block = &diagonal[static_cast<size_t>(j) * m];
      std::fill(block, block + j, LinAlgComplex(0, 0));
      std::copy(column, column + (m - j), block + j);
    }
  };
  // E beside rows r0 .. r0 + m - 1 (r0 > 0): L(r0 + i, r0 - nb + j), which
  // lies in the band for i <= j.
  auto fillBeside = [&](int r0, int m) {
    for (int j = 0; j < nb; ++j) {
      const LinAlgComplex* column = &m_Band[static_cast<size_t>(r0 - nb + j) * ldab];
      LinAlgComplex* block = &beside[static_cast<size_t>(j) * m];
      const int rows = std::min(j + 1, m);
      std::copy(column + (nb - j), column + (nb - j) + rows, block);
      std::fill(block + rows, block + m, LinAlgComplex(0, 0));
    }
  };

  for (int r0 = 0; r0 < m_n; r0 += nb) {
    const int m = std::min(nb, m_n - r0);
    fillDiagonal(r0, m);
    if (r0 > 0) {
      fillBeside(r0, m);
      cblas_zgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, nrhs, nb, &kMinusOne,
                  beside.data(), m, b + (r0 - nb), m_n, &kOne, b + r0, m_n);
    }
    cblas_ztrsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasNonUnit, m, nrhs, &kOne,
                diagonal.data(), m, b + r0, m_n);
  }
  const int last = ((m_n - 1) / nb) * nb;
  for (int r0 = last; r0 >= 0; r0 -= nb) {
    const int m = std::min(nb, m_n - r0);
    if (r0 + m < m_n) {
      // E of the next block, below this one: its rows are those of the next.
      const int next = r0 + m, rows = std::min(nb, m_n - next);
      fillBeside(next, rows);
      cblas_zgemm(CblasColMajor, CblasConjTrans, CblasNoTrans, m, nrhs, rows, &kMinusOne,
                  beside.data(), rows, b + next, m_n, &kOne, b + r0, m_n);
    }
    fillDiagonal(r0, m);
    cblas_ztrsm(CblasColMajor, CblasLeft, CblasLower, CblasConjTrans, CblasNonUnit, m, nrhs, &kOne,
                diagonal.data(), m, b + r0, m_n);
  }
}
