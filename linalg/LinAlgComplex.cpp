/*
 * Prints complex numbers as text: PrintComplex always shows a signed imaginary part on standard
 * output, while LinAlgWriteEntry leaves out a zero one.
 */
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

std::ostream& LinAlgWriteEntry(std::ostream& stream, const LinAlgComplex& c) {
  stream << c.re;
  if (c.im > 0)
    stream << "+" << c.im << "i";
  else if (c.im < 0)
    stream << c.im << "i";
  return stream;
}
