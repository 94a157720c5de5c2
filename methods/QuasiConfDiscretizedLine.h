#ifndef QUASI_CONF_DISCRETIZED_LINE_H
#define QUASI_CONF_DISCRETIZED_LINE_H

#include "LinAlgComplex.h"
#include "LinAlgMatrixComplex.h"
#include "LinAlgVectorComplex.h"

#include <memory>
#include <vector>

class VezEvadezWindow;

// One constraint line on a side of the control quadrilateral. The line moves
// with the similarity that takes its rest segment onto its current segment;
// an offset copy, shifted against the outward normal, keeps a band inside the
// line. Four polylines of samples are kept after a Moebius map: the rest line
// and rest offset line (rest map), the current line and current offset line
// (current map). They give the thin plate spline its centres and targets.
class QuasiConfDiscretizedLine {
 public:
  enum Polyline { REST_LINE = 0, REST_OFFSET = 1, CUR_LINE = 2, CUR_OFFSET = 3 };

  // p1 and p2 must differ; normal is the unit outward normal of p1-p2.
  QuasiConfDiscretizedLine(LinAlgComplex p1, LinAlgComplex p2, LinAlgComplex normal, int numSamples,
                           double delta, LinAlgMatrixComplex& mobius);
  QuasiConfDiscretizedLine(const QuasiConfDiscretizedLine&) = delete;
  QuasiConfDiscretizedLine& operator=(const QuasiConfDiscretizedLine&) = delete;

  // Moves the line onto q1-q2; mobius becomes the current map.
  void UpdateLine(LinAlgComplex q1, LinAlgComplex q2, LinAlgMatrixComplex& mobius);
  // Rebuilds both offset polylines: the rest one with the old offsets at the
  // rest ends, the current one with the new offsets at the current ends.
  // Both new offsets 0 leave everything as it is.
  void UpdateDelta(double newDeltaP1, double newDeltaP2, double oldDeltaP1, double oldDeltaP2);
  // Only the rest offset line and its polyline, as UpdateDelta builds them.
  void UpdateRestOffset(double oldDeltaP1, double oldDeltaP2);

  LinAlgComplex TransformBySimilarity(LinAlgComplex z) const { return m_SimA * z + m_SimB; }
  // Strictly on the outward side of the rest line.
  bool InNormalDir(LinAlgComplex z) const;

  void DrawLine(LinAlgComplex p1, LinAlgComplex p2, double r, double g, double b,
                VezEvadezWindow* window, int selEnd);
  void Draw(VezEvadezWindow* window, int selEnd);

  // Sample j of N on a-b, j = 0..N-1, after the Moebius map.
  static void Sample(LinAlgComplex a, LinAlgComplex b, LinAlgMatrixComplex& mobius,
                     LinAlgVectorComplex& samples);

  LinAlgComplex m_Normal;
  LinAlgComplex m_SimA;
  LinAlgComplex m_SimB;
  int m_NumSamples;
  double m_Delta;
  std::vector<std::unique_ptr<LinAlgVectorComplex>> m_DiscretizedLinesAfterMobius;
  LinAlgMatrixComplex m_MobiusRest;
  LinAlgMatrixComplex m_MobiusCur;
  LinAlgComplex m_RestP1, m_RestP2;
  LinAlgComplex m_CurP1, m_CurP2;
  LinAlgComplex m_RestOffsetP1, m_RestOffsetP2;
  LinAlgComplex m_CurOffsetP1, m_CurOffsetP2;
  // The normal turned with the line, kept from the last update that could
  // tell its direction: a line dragged to a point has none.
  LinAlgComplex m_CurNormal;

 private:
  // unit(T(m_RestP1 + offset * m_Normal) - m_CurP1) with the current
  // similarity T, or the last good turned normal when that is no direction.
  LinAlgComplex TurnedNormal(double offset);
};

#endif
