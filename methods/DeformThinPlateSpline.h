#ifndef DEFORM_THIN_PLATE_SPLINE_H
#define DEFORM_THIN_PLATE_SPLINE_H

#include "LinAlgComplex.h"
#include "LinAlgVectorComplex.h"

#include <vector>

// Two-dimensional thin plate spline with kernel U(r) = r^2 log(r^2).
// Points are complex numbers x + i y. A spline over m centres is held in m + 3
// complex coefficients: entries 0..m-1 are the kernel weights of the centres,
// entry m multiplies the point's x, entry m+1 its y, entry m+2 is the constant;
// real parts give the result's x, imaginary parts its y. The centres are not
// stored: the caller passes them again to every evaluation.
class DeformThinPlateSpline {
 public:
  DeformThinPlateSpline() = delete;

  // Fits the spline that takes centres[k] exactly onto targets[k]; coeffs must
  // have centres.size() + 3 entries. The centres must be at least three, distinct
  // and not all on one line, or the system is singular and the solve stops.
  static void PrepareTPSCoefficients(std::vector<LinAlgComplex>& centres,
                                     std::vector<LinAlgComplex>& targets,
                                     LinAlgVectorComplex& coeffs);

  // The spline's value at p for the centres cen and the fitted coefficients.
  static LinAlgComplex MapUsignTPS(LinAlgComplex p, std::vector<LinAlgComplex>& cen,
                                   const LinAlgVectorComplex& coeffs);
};

#endif
