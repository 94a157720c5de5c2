#ifndef RN_BASICS_H
#define RN_BASICS_H

// The lowest layer of the geometry and image library, in one include.
#include "RNClassType.h"
#include "RNError.h"
#include "RNFlags.h"
#include "RNInterval.h"
#include "RNMem.h"
#include "RNScalar.h"

#endif
