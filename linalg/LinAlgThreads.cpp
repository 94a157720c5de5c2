/*
 * Reports and sets the BLAS thread count, passing it to OpenBLAS only when LINALG_OPENBLAS_THREADS
 * is defined.
 */
#include "LinAlgThreads.h"

#include "ZuAssert.h"

#ifdef LINALG_OPENBLAS_THREADS
#include <cblas.h>
#endif

int LinAlgThreadCount() {
#ifdef LINALG_OPENBLAS_THREADS
  return openblas_get_num_threads();
#else
  return 1;
#endif
}

void LinAlgSetThreadCount(int count) {
  ZU_ASSERT(count>=1);
#ifdef LINALG_OPENBLAS_THREADS
  openblas_set_num_threads(count);
#endif
}
