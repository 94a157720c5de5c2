#include "TestCard.h"

#include <cmath>
#include <cstdio>

namespace {

const double kPi = 3.14159265358979323846;

// Pixel coverage tests in card units: [0,1] x [0,1], y upwards.
bool InDisc(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InRing(double x, double y, double cx, double cy, double r, double width) {
  const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  return d <= r && d >= r - width;
}

bool InBox(double x, double y, double x0, double y0, double x1, double y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// A blocky "F", which shows at once whether the card is mirrored or turned.
bool InLetterF(double x, double y, double x0, double y0, double h) {
  const double w = h * 0.6, t = h * 0.18;
  return InBox(x, y, x0, y0, x0 + t, y0 + h) || InBox(x, y, x0, y0 + h - t, x0 + w, y0 + h) ||
         InBox(x, y, x0, y0 + h * 0.45, x0 + w * 0.8, y0 + h * 0.45 + t);
}

}  // namespace

R2Image MakeTestCard(int size) {
  R2Image card(size, size, 3);
  const int cells = 8;
  for (int py = 0; py < size; py++) {
    for (int px = 0; px < size; px++) {
      const double x = (px + 0.5) / size, y = (py + 0.5) / size;
      const int cx = (int)(x * cells), cy = (int)(y * cells);
      // Checkerboard of two light tones, a dark line along every cell edge.
      RNRgb c = (cx + cy) % 2 == 0 ? RNRgb(0.93, 0.93, 0.88) : RNRgb(0.78, 0.84, 0.92);
      const double fx = x * cells - cx, fy = y * cells - cy;
      const double line = 1.5 * cells / size;
      if (fx < line || fy < line || fx > 1 - line || fy > 1 - line) c = RNRgb(0.15, 0.15, 0.2);

      // Colour bars along the top.
      if (y > 0.875 && x > 0.125 && x < 0.875) {
        const RNRgb bars[6] = {RNRgb(0.9, 0.1, 0.1), RNRgb(0.95, 0.6, 0.1), RNRgb(0.95, 0.9, 0.1),
                               RNRgb(0.1, 0.7, 0.2), RNRgb(0.1, 0.4, 0.9), RNRgb(0.5, 0.2, 0.7)};
        c = bars[(int)((x - 0.125) / 0.125)];
      }
      // Concentric rings and a cross hair in the middle.
      if (InRing(x, y, 0.5, 0.5, 0.3, 0.02) || InRing(x, y, 0.5, 0.5, 0.2, 0.015))
        c = RNRgb(0.85, 0.1, 0.1);
      if (InDisc(x, y, 0.5, 0.5, 0.08)) c = RNRgb(0.1, 0.3, 0.85);
      if ((std::fabs(x - 0.5) < 0.004 || std::fabs(y - 0.5) < 0.004) && InDisc(x, y, 0.5, 0.5, 0.3))
        c = RNRgb(0.05, 0.05, 0.05);
      // Orientation marks: a green square lower left, the letter F upper left.
      if (InBox(x, y, 0.06, 0.06, 0.19, 0.19)) c = RNRgb(0.1, 0.65, 0.25);
      if (InLetterF(x, y, 0.07, 0.66, 0.16)) c = RNRgb(0.1, 0.1, 0.1);
      // A triangle lower right.
      if (y > 0.06 && x < 0.94 && x > 0.78 && y < 0.06 + (x - 0.78) * 1.0)
        c = RNRgb(0.95, 0.55, 0.05);
      card.SetPixelRGB(px, py, c);
    }
  }
  return card;
}

void WriteExampleAnimation(std::ostream& out, int frames) {
  // Four control points around the rings, on vertices of every mesh of the
  // example: the 20 x 20 mesh over the unit square and the line cells' 22 x 24
  // mesh over [0.2, 0.75] x [0.2, 0.8], the rectangle they span, on whose
  // edges both constrained sides (points 0-1 and 2-3) end. Each point circles
  // its rest position, diagonal neighbours in step and the other pair half a
  // turn behind, so the quadrilateral is twisted out of shape (no similarity or
  // affine map follows it exactly) and comes back: the first and the last
  // line are the rest positions. The quadrilateral is not symmetric: for a
  // square the Moebius normalisations of the quasi-conformal deformer have
  // two equally good choices and switch between them as the points move.
  const double rest[4][2] = {{0.2, 0.35}, {0.7, 0.2}, {0.75, 0.8}, {0.2, 0.65}};
  char value[32];
  for (int k = 0; k < 4; k++) {
    std::snprintf(value, sizeof(value), "%s%.6f %.6f", k ? " " : "", rest[k][0], rest[k][1]);
    out << value;
  }
  out << "\n";
  const int last = frames > 1 ? frames - 1 : 1;
  for (int f = 0; f < frames; f++) {
    const double t = 2 * kPi * f / last;
    const double amplitude = 0.06 * std::sin(kPi * f / last);
    for (int k = 0; k < 4; k++) {
      const double phase = t + k * kPi;
      std::snprintf(value, sizeof(value), "%s%.6f %.6f", k ? " " : "",
                    rest[k][0] + amplitude * std::cos(phase), rest[k][1] + amplitude * std::sin(phase));
      out << value;
    }
    out << "\n";
  }
}
