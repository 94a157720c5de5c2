#ifndef DEFORM_AS_RIGID_AS_POSSIBLE_REFERENCE_H
#define DEFORM_AS_RIGID_AS_POSSIBLE_REFERENCE_H

#include <array>
#include <complex>
#include <functional>
#include <map>
#include <vector>

#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"

// The two-step as-rigid-as-possible deformation, solved as plain dense
// least-squares problems over the free vertices with every residual written
// as its energy states it; for the tests to compare the deformer against.
namespace arapreference {

using Positions = std::vector<std::complex<double>>;

// Shape (a, b) of a triangle: v2 = v0 + a e + b R(e), e = v1 - v0,
// R(x, y) = (y, -x), that is R(e) = -i e.
inline void Shape(std::complex<double> v0, std::complex<double> v1, std::complex<double> v2,
                  double& a, double& b) {
  const std::complex<double> ratio = (v2 - v0) / (v1 - v0);
  a = ratio.real();
  b = -ratio.imag();
}

inline std::complex<double> FrameImage(std::complex<double> p0, std::complex<double> p1, double a,
                                       double b) {
  const std::complex<double> e = p1 - p0;
  return p0 + a * e + b * std::complex<double>(0, -1) * e;
}

// Minimises |r(x)|^2 for residuals r affine in the n unknowns x: the columns
// are read off r at the unit vectors, and LAPACK's least squares solves.
inline std::vector<double> LeastSquares(
    int n, int residualCount,
    const std::function<void(const std::vector<double>&, std::vector<double>&)>& residuals) {
  std::vector<double> x(n, 0.0), r0(residualCount), r(residualCount);
  residuals(x, r0);
  LinAlgMatrixReal A(residualCount, n, 0.0);
  for (int j = 0; j < n; ++j) {
    x.assign(n, 0.0);
    x[j] = 1.0;
    residuals(x, r);
    for (int i = 0; i < residualCount; ++i) A(i, j) = r[i] - r0[i];
  }
  LinAlgVectorReal rhs(residualCount, 0.0), solution(n, 0.0);
  for (int i = 0; i < residualCount; ++i) rhs(i) = -r0[i];
  A.LeastSquaresQRDestructive(rhs, solution);
  return solution.ToVector();
}

struct ReferenceMesh {
  Positions rest;
  std::vector<std::array<int, 3>> faces;
};

// All positions with the targets on their vertices and the free vertices
// taken from x (x, y pairs in ascending vertex order).
inline Positions Assemble(const ReferenceMesh& mesh, const std::vector<int>& freeVertices,
                          const std::map<int, std::complex<double>>& targets,
                          const std::vector<double>& x) {
  Positions P(mesh.rest.size());
  for (const auto& t : targets) P[t.first] = t.second;
  for (size_t k = 0; k < freeVertices.size(); ++k) P[freeVertices[k]] = {x[2 * k], x[2 * k + 1]};
  return P;
}

inline Positions ReferenceRescale(const ReferenceMesh& mesh,
                                  const std::map<int, std::complex<double>>& targets,
                                  const Positions& fitShape, const Positions& step1);

// The deformer's result for targets on vertices; fitShape holds the positions
// whose shapes the fitted triangles take (those at the last preparation).
inline Positions ReferenceDeform(const ReferenceMesh& mesh,
                                 const std::map<int, std::complex<double>>& targets,
                                 const Positions& fitShape, bool rescale) {
  std::vector<int> freeVertices;
  for (int v = 0; v < (int)mesh.rest.size(); ++v)
    if (!targets.count(v)) freeVertices.push_back(v);
  const int n = 2 * (int)freeVertices.size();

  // Step 1: every vertex of a face against the frame of the two others.
  const int orders[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  std::vector<double> x = LeastSquares(
      n, 6 * (int)mesh.faces.size(), [&](const std::vector<double>& x, std::vector<double>& r) {
        const Positions P = Assemble(mesh, freeVertices, targets, x);
        size_t i = 0;
        for (const auto& face : mesh.faces) {
          for (const auto& o : orders) {
            const int v0 = face[o[0]], v1 = face[o[1]], v2 = face[o[2]];
            double a, b;
            Shape(mesh.rest[v0], mesh.rest[v1], mesh.rest[v2], a, b);
            const std::complex<double> e = P[v2] - FrameImage(P[v0], P[v1], a, b);
            r[i++] = e.real();
            r[i++] = e.imag();
          }
        }
      });
  Positions step1 = Assemble(mesh, freeVertices, targets, x);
  if (!rescale) return step1;
  return ReferenceRescale(mesh, targets, fitShape, step1);
}

// Step 2 alone, from the step-1 positions of every vertex.
inline Positions ReferenceRescale(const ReferenceMesh& mesh,
                                  const std::map<int, std::complex<double>>& targets,
                                  const Positions& fitShape, const Positions& step1) {
  std::vector<int> freeVertices;
  for (int v = 0; v < (int)mesh.rest.size(); ++v)
    if (!targets.count(v)) freeVertices.push_back(v);
  const int n = 2 * (int)freeVertices.size();

  // Fitted triangles: the nearest triangle of the prepared shape, scaled
  // about its centroid by its edge 01 over the given one.
  std::vector<std::array<std::complex<double>, 3>> fitted;
  for (const auto& face : mesh.faces) {
    double a, b;
    Shape(fitShape[face[0]], fitShape[face[1]], fitShape[face[2]], a, b);
    const std::complex<double> p0 = step1[face[0]], p1 = step1[face[1]], p2 = step1[face[2]];
    std::vector<double> fit =
        LeastSquares(4, 6, [&](const std::vector<double>& y, std::vector<double>& r) {
          const std::complex<double> P0(y[0], y[1]), P1(y[2], y[3]);
          const std::complex<double> d[3] = {P0 - p0, P1 - p1, FrameImage(P0, P1, a, b) - p2};
          for (int k = 0; k < 3; ++k) {
            r[2 * k] = d[k].real();
            r[2 * k + 1] = d[k].imag();
          }
        });
    const std::complex<double> F0(fit[0], fit[1]), F1(fit[2], fit[3]);
    std::array<std::complex<double>, 3> F = {F0, F1, FrameImage(F0, F1, a, b)};
    const double s = std::abs(F0 - F1) / std::abs(p0 - p1);
    const std::complex<double> c = (F[0] + F[1] + F[2]) / 3.0;
    for (auto& v : F) v = c + s * (v - c);
    fitted.push_back(F);
  }

  // Step 2: mesh edges against fitted edges.
  std::vector<double> x = LeastSquares(
      n, 6 * (int)mesh.faces.size(), [&](const std::vector<double>& x, std::vector<double>& r) {
        const Positions P = Assemble(mesh, freeVertices, targets, x);
        size_t i = 0;
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
          for (const auto& edge : {std::array<int, 2>{0, 1}, {1, 2}, {2, 0}}) {
            const std::complex<double> e = P[mesh.faces[f][edge[0]]] - P[mesh.faces[f][edge[1]]] -
                                           (fitted[f][edge[0]] - fitted[f][edge[1]]);
            r[i++] = e.real();
            r[i++] = e.imag();
          }
        }
      });
  return Assemble(mesh, freeVertices, targets, x);
}

}  // namespace arapreference

#endif
