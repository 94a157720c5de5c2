#include "DeformThinPlateSpline.h"

#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "ZuAssert.h"

#include <cmath>

namespace {

// U(r) from the squared distance; 0 at r = 0, where r^2 log r^2 tends to 0.
double Kernel(double squaredDistance) {
  return squaredDistance > 0 ? squaredDistance * std::log(squaredDistance) : 0.0;
}

double SquaredDistance(const LinAlgComplex& a, const LinAlgComplex& b) {
  const double modulus = (a - b).Power();
  return modulus * modulus;
}

}  // namespace

void DeformThinPlateSpline::PrepareTPSCoefficients(std::vector<LinAlgComplex>& centres,
                                                   std::vector<LinAlgComplex>& targets,
                                                   LinAlgVectorComplex& coeffs) {
  const int m = static_cast<int>(centres.size());
  // Reading targets past their end would fit the spline to garbage.
  ZU_ASSERT(targets.size()>=centres.size());

  // Kernel block, then the affine side conditions that keep the kernel
  // weights orthogonal to x, y and 1.
  LinAlgMatrixReal L(m + 3, m + 3, 0.0);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) L(i, j) = Kernel(SquaredDistance(centres[i], centres[j]));
  }
  for (int j = 0; j < m; ++j) {
    L(m, j) = L(j, m) = centres[j].re;
    L(m + 1, j) = L(j, m + 1) = centres[j].im;
    L(m + 2, j) = L(j, m + 2) = 1.0;
  }

  LinAlgVectorReal bx(m + 3, 0.0), by(m + 3, 0.0);
  for (int k = 0; k < m; ++k) {
    bx(k) = targets[k].re;
    by(k) = targets[k].im;
  }

  // Solve overwrites its matrix with the LU factors: the second system gets a copy.
  LinAlgMatrixReal Lcopy(L);
  LinAlgVectorReal sx(m + 3, 0.0), sy(m + 3, 0.0);
  L.Solve(bx, sx);
  Lcopy.Solve(by, sy);

  ZU_ASSERT(coeffs.Rows()==m+3);
  for (int k = 0; k < m + 3; ++k) coeffs(k) = LinAlgComplex(sx(k), sy(k));
}

LinAlgComplex DeformThinPlateSpline::MapUsignTPS(LinAlgComplex p, std::vector<LinAlgComplex>& cen,
                                                 const LinAlgVectorComplex& coeffs) {
  const int m = coeffs.Rows() - 3;
  ZU_ASSERT((int)cen.size()==m);
  const LinAlgComplex* c = coeffs.data;

  LinAlgComplex f(0.0, 0.0);
  for (int k = 0; k < m; ++k) {
    const double U = Kernel(SquaredDistance(p, cen[k]));
    f.re += U * c[k].re;
    f.im += U * c[k].im;
  }
  f.re += (p.re * c[m].re + p.im * c[m + 1].re) + c[m + 2].re;
  f.im += (p.re * c[m].im + p.im * c[m + 1].im) + c[m + 2].im;
  return f;
}
