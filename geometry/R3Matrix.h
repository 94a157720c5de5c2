#ifndef R3_MATRIX_H
#define R3_MATRIX_H

// The 3x3 matrix by which 2D points and vectors are multiplied, as row vectors
// from the left: a point (x, y) maps to
// (x*m[0] + y*m[3] + m[6], x*m[1] + y*m[4] + m[7]), so m[6] and m[7] hold the
// translation and m[2], m[5], m[8] are not used. Load() hands OpenGL exactly
// this map, so what is drawn after it agrees with the multiplication.
class R3Matrix {
 public:
  R3Matrix() = default;
  constexpr R3Matrix(double m0, double m1, double m2, double m3, double m4, double m5,
                     double m6, double m7, double m8)
      : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}
  explicit R3Matrix(const double* array)
      : m{array[0], array[1], array[2], array[3], array[4],
          array[5], array[6], array[7], array[8]} {}

  double operator[](int i) const { return m[i]; }
  double& operator[](int i) { return m[i]; }

  // OpenGL: replaces the current matrix with this map (z left alone).
  void Load() const;
  void Pop() const;
  // Not available in this library: each ends the process.
  void Push() const;
  void Draw() const;

  double m[9];
};

#endif
