#ifndef LINALG_THREADS_H
#define LINALG_THREADS_H

// How many threads the BLAS and LAPACK calls of this library run on.
// OpenBLAS starts a pool of one thread per core when it is loaded, and
// between calls its threads spin: a program that makes many small calls in a
// row (a deformation step per mouse motion) burns every core unless it sets
// one thread. A BLAS without threads of its own reports 1 and ignores the
// setting.
int LinAlgThreadCount();
void LinAlgSetThreadCount(int count);

#endif
