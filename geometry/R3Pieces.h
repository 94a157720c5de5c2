#ifndef R3_PIECES_H
#define R3_PIECES_H

// Lines, rays and spans as pieces of their carrier line, for the sources that
// measure and intersect them (R3Distance.cpp, R3Isect.cpp). Only those
// sources include this header: it is no part of the library's interface.

#include <limits>

#include "R3Line.h"
#include "R3Point.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Vector.h"

namespace r3pieces {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A piece of a carrier: start + direction * t for t in [lo, hi], the
// direction unit (zero for a span that is a single point).
struct Piece {
  R3Point start;
  R3Vector direction;
  double lo, hi;
  R3Point At(double t) const { return start + direction * t; }
};

inline Piece LinePiece(const R3Line& line) {
  return Piece{line.Point(), line.Vector(), -kUnbounded, kUnbounded};
}
inline Piece RayPiece(const R3Ray& ray) {
  return Piece{ray.Start(), ray.Vector(), 0.0, kUnbounded};
}
inline Piece SpanPiece(const R3Span& span) {
  R3Vector direction = span.End() - span.Start();
  const double length = direction.Length();
  // Spans shorter than the tolerance keep a raw direction: measure them along
  // their own end instead.
  if (length > 0.0) direction /= length;
  return Piece{span.Start(), direction, 0.0, length};
}

}  // namespace r3pieces

#endif
