#ifndef ZU_STRING_LIST_H
#define ZU_STRING_LIST_H

// ZuStringList lives beside ZuString: each needs the other (split returns a list).
#include "ZuString.h"

#endif
