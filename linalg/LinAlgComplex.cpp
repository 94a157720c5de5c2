#include "LinAlgComplex.h"

#include <iostream>

void LinAlgComplex::PrintComplex() const {
  std::cout << re;
  if (im >= 0)
    std::cout << "+" << im;
  else
    std::cout << "-" << -im;
  std::cout << "i" << std::flush;
}
