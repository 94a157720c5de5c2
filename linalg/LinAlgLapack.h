#ifndef LINALG_LAPACK_H
#define LINALG_LAPACK_H

// The LAPACK routines the matrices use, with the Fortran calling convention:
// every argument by address, 32-bit integers, and the hidden length of each
// character argument appended at the end (gfortran expects it).
// Complex arrays are arrays of LinAlgComplex, which is laid out as
// LAPACK's double complex.

#include "LinAlgComplex.h"

#include <cstddef>

extern "C" {

void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a,
            const int* lda, double* b, const int* ldb, double* work, const int* lwork, int* info,
            std::size_t transLength);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t jobuLength,
             std::size_t jobvtLength);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t transLength);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, std::size_t normLength);
double dlange_(const char* norm, const int* m, const int* n, const double* a, const int* lda,
               double* work, std::size_t normLength);
// Banded symmetric positive definite: Cholesky factorisation and solve.
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info,
             std::size_t uploLength);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
             const int* ldab, double* b, const int* ldb, int* info, std::size_t uploLength);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info, std::size_t jobzLength,
            std::size_t uploLength);

void zgesv_(const int* n, const int* nrhs, LinAlgComplex* a, const int* lda, int* ipiv,
            LinAlgComplex* b, const int* ldb, int* info);
void zgels_(const char* trans, const int* m, const int* n, const int* nrhs, LinAlgComplex* a,
            const int* lda, LinAlgComplex* b, const int* ldb, LinAlgComplex* work,
            const int* lwork, int* info, std::size_t transLength);
void zgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, LinAlgComplex* a,
             const int* lda, double* s, LinAlgComplex* u, const int* ldu, LinAlgComplex* vt,
             const int* ldvt, LinAlgComplex* work, const int* lwork, double* rwork, int* info,
             std::size_t jobuLength, std::size_t jobvtLength);
void zgeqrf_(const int* m, const int* n, LinAlgComplex* a, const int* lda, LinAlgComplex* tau,
             LinAlgComplex* work, const int* lwork, int* info);
void zgetrf_(const int* m, const int* n, LinAlgComplex* a, const int* lda, int* ipiv, int* info);
// Banded Hermitian positive definite: Cholesky factorisation and solve.
void zpbtrf_(const char* uplo, const int* n, const int* kd, LinAlgComplex* ab, const int* ldab,
             int* info, std::size_t uploLength);
void zpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs,
             const LinAlgComplex* ab, const int* ldab, LinAlgComplex* b, const int* ldb, int* info,
             std::size_t uploLength);
void zgetri_(const int* n, LinAlgComplex* a, const int* lda, const int* ipiv, LinAlgComplex* work,
             const int* lwork, int* info);

}  // extern "C"

// A macro, so that a failed check on it spells the comparison out.
#define LINALG_MIN(m, n) ((m)<(n)?(m):(n))

// BLAS and LAPACK refuse a leading dimension below 1, even for empty arrays.
inline int LinAlgLeadingDimension(int rows) { return rows > 1 ? rows : 1; }

// The work size a LAPACK size query reports in the first work element.
inline int LinAlgReportedWorkSize(double reported) {
  return reported > 1 ? static_cast<int>(reported) : 1;
}
inline int LinAlgReportedWorkSize(const LinAlgComplex& reported) {
  return LinAlgReportedWorkSize(reported.re);
}

// Calls a LAPACK routine that takes a work array twice: first with lwork -1,
// which asks for the best size, then with the cached array of that size that
// getWorkspace(size, slot) gives. call(work, &lwork) makes the call.
template <class T, class Call>
void LinAlgCallWithWorkArray(T* (*getWorkspace)(int size, int slot), int slot, Call call) {
  T reported{};
  int size = -1;
  call(&reported, &size);
  size = LinAlgReportedWorkSize(reported);
  call(getWorkspace(size, slot), &size);
}

#endif
