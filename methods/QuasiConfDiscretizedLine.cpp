/*
 * Keeps one side of the control quadrilateral at rest and in its current place, together with the
 * similarity that carries one onto the other. It also keeps four polylines, each a run of samples
 * taken through a Moebius map: the line and its copy shifted by delta against the normal, for both
 * rest and current. The constructor fills all four. UpdateLine moves the current ones, and
 * UpdateDelta moves the offset ones.
 */
#include "QuasiConfDiscretizedLine.h"

#include "DeformQuasiConf.h"
#include "ZuAssert.h"

#include <cmath>

namespace {

double Dot(const LinAlgComplex& a, const LinAlgComplex& b) { return a.re * b.re + a.im * b.im; }

}  // namespace

void QuasiConfDiscretizedLine::Sample(LinAlgComplex a, LinAlgComplex b,
                                      LinAlgMatrixComplex& mobius,
                                      LinAlgVectorComplex& samples) {
  const int n = samples.Rows();
  // Sample j lies at fraction j/(n-1) along a to b, so both ends are included. With n = 10 the
  // fractions are 0, 1/9 and so on up to 1. n must be at least 2, or the fraction divides by zero.
  for (int j = 0; j < n; ++j) samples.data[j] = DeformQuasiConf::MobiusTransform(mobius, a + (b - a) * (double(j) / (n - 1)));
}

QuasiConfDiscretizedLine::QuasiConfDiscretizedLine(LinAlgComplex p1, LinAlgComplex p2,
                                                   LinAlgComplex normal, int numSamples,
                                                   double delta, LinAlgMatrixComplex& mobius)
    : m_Normal(normal),
      m_SimA(1, 0),
      m_SimB(0, 0),
      m_NumSamples(numSamples),
      m_Delta(delta),
      m_MobiusRest(mobius),
      m_MobiusCur(mobius),
      m_RestP1(p1),
      m_RestP2(p2),
      m_CurP1(p1),
      m_CurP2(p2),
      m_CurNormal(normal) {
  // Two samples at least: the ends.
  ZU_ASSERT(numSamples>=2);
  ZU_ASSERT(mobius.Rows()==2 && mobius.Cols()==2);
  m_RestOffsetP1 = m_CurOffsetP1 = p1 - normal * delta;
  m_RestOffsetP2 = m_CurOffsetP2 = p2 - normal * delta;
  for (int k = 0; k < 4; ++k)
    m_DiscretizedLinesAfterMobius.push_back(std::make_unique<LinAlgVectorComplex>(numSamples));
  for (int k : {REST_LINE, CUR_LINE}) Sample(p1, p2, mobius, *m_DiscretizedLinesAfterMobius[k]);
  for (int k : {REST_OFFSET, CUR_OFFSET})
    Sample(m_RestOffsetP1, m_RestOffsetP2, mobius, *m_DiscretizedLinesAfterMobius[k]);
  ZU_ASSERT(p1!=p2);
  // (p1 - p2) / (p1 - p2) is 1, so together with b = 0 the similarity starts as the identity.
  m_SimA = (p1 - p2) / (p1 - p2);
  m_SimB = LinAlgComplex(0, 0);
}

LinAlgComplex QuasiConfDiscretizedLine::TurnedNormal(double offset) {
  const LinAlgComplex d = TransformBySimilarity(m_RestP1 + m_Normal * offset) - m_CurP1;
  // d is divided by its modulus to give a unit normal. When offset is 0, d is 0 and 0/0 is not
  // finite, so the previous normal is kept.
  const LinAlgComplex n = d / d.Power();
  if (n.IsFinite()) m_CurNormal = n;
  return m_CurNormal;
}

void QuasiConfDiscretizedLine::UpdateLine(LinAlgComplex q1, LinAlgComplex q2,
                                          LinAlgMatrixComplex& mobius) {
  m_CurP1 = q1;
  m_CurP2 = q2;
  m_MobiusCur = mobius;
  // These two lines give the similarity a z + b that takes rest P1 to q1 and rest P2 to q2. For
  // rest ends 0 and 1 with q1 = 2 and q2 = 2+2i, a = 2i and b = 2. They must be set before
  // TurnedNormal runs, because it reads them.
  m_SimA = (q1 - q2) / (m_RestP1 - m_RestP2);
  m_SimB = q1 - m_SimA * m_RestP1;
  const LinAlgComplex n = TurnedNormal(m_Delta);
  Sample(q1, q2, mobius, *m_DiscretizedLinesAfterMobius[CUR_LINE]);
  Sample(q1 - n * m_Delta, q2 - n * m_Delta, mobius, *m_DiscretizedLinesAfterMobius[CUR_OFFSET]);
}

void QuasiConfDiscretizedLine::UpdateRestOffset(double oldDeltaP1, double oldDeltaP2) {
  m_RestOffsetP1 = m_RestP1 - m_Normal * oldDeltaP1;
  m_RestOffsetP2 = m_RestP2 - m_Normal * oldDeltaP2;
  Sample(m_RestOffsetP1, m_RestOffsetP2, m_MobiusRest, *m_DiscretizedLinesAfterMobius[REST_OFFSET]);
}

void QuasiConfDiscretizedLine::UpdateDelta(double newDeltaP1, double newDeltaP2, double oldDeltaP1,
                                           double oldDeltaP2) {
  // The deltas must be both zero or both nonzero. When both are zero, nothing changes.
  if (newDeltaP1 == 0 && newDeltaP2 == 0) return;
  if (newDeltaP1 == 0) ZU_ASSERT(newDeltaP2==0);
  if (newDeltaP2 == 0) ZU_ASSERT(newDeltaP1==0);
  ZU_ASSERT(m_DiscretizedLinesAfterMobius.size()==4);
  const LinAlgComplex n = TurnedNormal(newDeltaP1);
  // The rest offset is rebuilt from the old deltas and the current offset from the new ones.
  UpdateRestOffset(oldDeltaP1, oldDeltaP2);
  m_CurOffsetP1 = m_CurP1 - n * newDeltaP1;
  m_CurOffsetP2 = m_CurP2 - n * newDeltaP2;
  Sample(m_CurOffsetP1, m_CurOffsetP2, m_MobiusCur, *m_DiscretizedLinesAfterMobius[CUR_OFFSET]);
}

bool QuasiConfDiscretizedLine::InNormalDir(LinAlgComplex z) const {
  // The test is strict: points lying on the rest line are not counted as being on the normal's
  // side.
  return Dot(z - m_RestP1, m_Normal) > 0;
}
