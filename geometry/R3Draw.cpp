// OpenGL drawing of the 3D points, vectors, matrices and shapes. It is the
// only file of the 3D classes that calls OpenGL, so the rest stays testable
// without a display.
#include "R3Draw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "R3Affine.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3CoordSystem.h"
#include "R3Cylinder.h"
#include "R3Ellipse.h"
#include "R3Ellipsoid.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Point.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triad.h"
#include "R3Triangle.h"
#include "R3TriangleArray.h"
#include "R3Vector.h"
#include "R4Matrix.h"
#include "RNBasics.h"

namespace {

// One quadric for all spheres, made on the first draw and kept for the life of
// the process.
GLUquadricObj* SphereQuadric() {
  // Created on the first call. The quadric's style settings persist between draws, so each draw
  // sets the style it needs before every quadric call.
  static GLUquadricObj* const quadric = gluNewQuadric();
  return quadric;
}

// The cone's and the cylinder's, likewise.
GLUquadricObj* ConeQuadric() {
  static GLUquadricObj* const quadric = gluNewQuadric();
  return quadric;
}

GLUquadricObj* CylinderQuadric() {
  static GLUquadricObj* const quadric = gluNewQuadric();
  return quadric;
}

// Sets a quadric's normals and texture coordinates for filled drawing. With
// neither normal flag the quadric keeps the normal mode it had.
void SetSurfaceStyle(GLUquadricObj* quadric, RNFlags flags) {
  // With neither normal flag set, the quadric keeps whatever normal mode an earlier draw left. A
  // silhouette pass, for example, leaves it at GLU_NONE.
  if (flags.Intersects(R3_DRAW_VERTEX_NORMALS))
    gluQuadricNormals(quadric, GLU_SMOOTH);
  else if (flags.Intersects(R3_DRAW_FACE_NORMALS))
    gluQuadricNormals(quadric, GLU_FLAT);
  // Texture coordinates are switched on or off on every call, unlike the normal mode, so an
  // earlier draw's texture setting never carries into this one.
  gluQuadricTexture(quadric, flags.Intersects(R3_DRAW_TEXTURE_COORDS) ? GL_TRUE : GL_FALSE);
  gluQuadricDrawStyle(quadric, GLU_FILL);
}

void SetSilhouetteStyle(GLUquadricObj* quadric) {
  gluQuadricNormals(quadric, GLU_NONE);
  gluQuadricTexture(quadric, GL_FALSE);
  gluQuadricDrawStyle(quadric, GLU_SILHOUETTE);
}

void MultTransposed(const R4Matrix& matrix) {
  // glMultMatrixd reads its sixteen values column by column, so the transposed copy hands OpenGL
  // the same map as matrix.
  const R4Matrix columnMajor = matrix.Transpose();
  glMultMatrixd(&columnMajor.m[0][0]);
}

void GLVertex(const R3Point& p) { glVertex3d(p.x, p.y, p.z); }

void GLNormal(const R3Vector& n) { glNormal3d(n.x, n.y, n.z); }

void GLTexCoord(const R2Point& t) { glTexCoord2d(t.x, t.y); }

// The frame of a quadric along an axis: its start at the origin, its
// direction along +z.
R4Matrix AxisMatrix(const R3Span& axis) {
  // gluCylinder and gluDisk build along +z from the origin, and this frame carries that build onto
  // the span.
  R4Matrix matrix = R4identity_matrix;
  matrix.Translate(axis.Start() - R3null_point);
  matrix.Rotate(R3posz_vector, axis.Vector());
  return matrix;
}

// A frame's matrix scaled along its axes.
R4Matrix ScaledFrameMatrix(const R3CoordSystem& cs, const R3Vector& scale) {
  // Scaling after the frame stretches its local axes, so a unit shape drawn inside takes the given
  // radii along them.
  R4Matrix matrix = R4identity_matrix * cs.Matrix();
  matrix.Scale(scale);
  return matrix;
}

// The circle tables are filled before main; a draw from another start-up
// routine fills them itself.
void EnsureCircleTables() {
  static const int filled = R3InitCircle();
  (void)filled;
}

void Segment(const R3Point& a, const R3Point& b) {
  glBegin(GL_LINE_STRIP);
  GLVertex(a);
  GLVertex(b);
  glEnd();
}

// After an odd number of mirrored maps the front faces are the clockwise ones.
void ToggleFrontFace() {
  // Flips the flag rather than setting it, so two mirrored maps in a row cancel and the front
  // faces return to counterclockwise.
  R3draw_mirrored = !R3draw_mirrored;
  glFrontFace(R3draw_mirrored ? GL_CW : GL_CCW);
}

// The box's corners in drawing order, as Corner octants: each face below is a
// path through four of them.
constexpr int kBoxCornerOctant[8] = {0, 1, 3, 2, 4, 5, 7, 6};
// Indices into Draw's corners array, which is in drawing order rather than octant order. Each path
// gives one face's corners in the order sent to GL_POLYGON, paired with that face's normal and the
// four kBoxTexCoord entries.
constexpr int kBoxFacePath[6][4] = {
    {3, 0, 1, 2},  // -x
    {4, 7, 6, 5},  // +x
    {0, 4, 5, 1},  // -y
    {7, 3, 2, 6},  // +y
    {3, 7, 4, 0},  // -z
    {1, 5, 6, 2},  // +z
};
constexpr GLdouble kBoxFaceNormal[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                           {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
constexpr GLdouble kBoxTexCoord[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Sixteen corners that run along all twelve edges in one strip.
constexpr int kBoxEdgeStrip[16] = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4, 5, 1, 2, 6, 7, 3};

}  // namespace

// Starts at 0, which matches OpenGL's default GL_CCW front face; ToggleFrontFace changes it
// together with glFrontFace.
int R3draw_mirrored = 0;

void R3Point::Draw() const {
  glBegin(GL_LINE_STRIP);
  GLVertex(*this);
  GLVertex(*this);
  glEnd();
}

void R3Vector::Draw() const {
  glBegin(GL_LINE_STRIP);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(x, y, z);
  glEnd();
}

void R4Matrix::Load() const {
  const R4Matrix columnMajor = Transpose();
  glLoadMatrixd(&columnMajor.m[0][0]);
}

void R4Matrix::Draw() const { MultTransposed(*this); }

void R4Matrix::Push() const {
  // The pushed copy keeps the frame from before the multiplication, so Pop restores it. Every Push
  // needs one Pop on the same matrix stack.
  glPushMatrix();
  MultTransposed(*this);
}

void R4Matrix::Pop() const { glPopMatrix(); }

void R3Line::Draw() const { Segment(point, point + vector); }

void R3Ray::Draw() const { Segment(Start(), Start() + Vector()); }

void R3Span::Draw() const { Segment(Start(), end); }

void R3Plane::Draw() const { RNAbort("Not implemented"); }

void R3Triad::Draw() const {
  for (const R3Vector& a : axis) Segment(R3null_point, a.Point());
}

void R3CoordSystem::Draw() const {
  for (int i = 0; i < 3; i++) Segment(origin, origin + axes[i]);
}

void R3Affine::Load() const {
  matrix.Load();
  if (IsMirrored()) ToggleFrontFace();
}

void R3Affine::Draw() const {
  matrix.Draw();
  if (IsMirrored()) ToggleFrontFace();
}

void R3Affine::Push() const {
  matrix.Push();
  if (IsMirrored()) ToggleFrontFace();
}

void R3Affine::Pop() const {
  matrix.Pop();
  // Popping a mirrored map undoes its mirror, so the flag toggles back to what it was before the
  // matching Push.
  if (IsMirrored()) ToggleFrontFace();
}

void R3Sphere::Draw(RNFlags flags) const {
  GLUquadricObj* quadric = SphereQuadric();
  // Only a translation is needed: gluSphere draws around the origin, so the frame moves the sphere
  // to its centre without turning it.
  R4Matrix matrix = R4identity_matrix;
  matrix.Translate(center - R3null_point);
  matrix.Push();
  if (flags.Intersects(R3_DRAW_SURFACES)) {
    SetSurfaceStyle(quadric, flags);
    gluSphere(quadric, radius, 8, 8);
  }
  if (flags.Intersects(R3_DRAW_EDGES)) {
    SetSilhouetteStyle(quadric);
    gluSphere(quadric, radius, 8, 8);
  }
  matrix.Pop();
}

void R3Box::Draw(RNFlags flags) const {
  R3Point corners[8];
  // The corners are stored in drawing order so the face paths and the edge strip can index them
  // directly; corners[2] is Corner(3), for example.
  for (int i = 0; i < 8; i++) corners[i] = Corner(kBoxCornerOctant[i]);

  if (flags.Intersects(R3_DRAW_SURFACES)) {
    // Boxes have only flat faces, so vertex normals are never sent. Without R3_DRAW_FACE_NORMALS
    // no normal is set, and OpenGL keeps its current one.
    const bool normals = flags.Intersects(R3_DRAW_FACE_NORMALS);
    const bool texcoords = flags.Intersects(R3_DRAW_TEXTURE_COORDS);
    for (int face = 0; face < 6; face++) {
      glBegin(GL_POLYGON);
      if (normals) glNormal3dv(kBoxFaceNormal[face]);
      for (int k = 0; k < 4; k++) {
        if (texcoords) glTexCoord2dv(kBoxTexCoord[k]);
        GLVertex(corners[kBoxFacePath[face][k]]);
      }
      glEnd();
    }
  }

  if (flags.Intersects(R3_DRAW_EDGES)) {
    glBegin(GL_LINE_STRIP);
    // The sixteen corners draw fifteen segments: the twelve edges plus three retraced ones
    // (corners 4-5, 1-2 and 6-7).
    for (int corner : kBoxEdgeStrip) GLVertex(corners[corner]);
    glEnd();
  }
}

void R3Circle::Draw(RNFlags flags) const {
  EnsureCircleTables();
  // The frame puts the origin at the centre and turns +z onto the plane's normal. The shared table
  // points are drawn in that frame, scaled by radius.
  R4Matrix matrix = R4identity_matrix;
  matrix.Translate(center - R3null_point);
  matrix.Rotate(R3posz_vector, plane.Normal());
  matrix.Push();
  if (flags.Intersects(R3_DRAW_SURFACES)) {
    if (flags.Intersects(R3_DRAW_FACE_NORMALS)) GLNormal(R3posz_vector);
    const bool texcoords = flags.Intersects(R3_DRAW_TEXTURE_COORDS);
    glBegin(GL_POLYGON);
    for (int i = 0; i < R3circle_npoints; i++) {
      if (texcoords) GLTexCoord(R3circle_texcoords[i]);
      GLVertex(R3circle_points[i] * radius);
    }
    glEnd();
  }
  if (flags.Intersects(R3_DRAW_EDGES)) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < R3circle_npoints; i++) GLVertex(R3circle_points[i] * radius);
    glEnd();
  }
  matrix.Pop();
}

void R3Ellipse::Draw(RNFlags flags) const {
  // The unit circle is drawn inside a frame whose x and y axes are stretched by the two radii.
  const R4Matrix matrix = ScaledFrameMatrix(cs, R3Vector(radii.x, radii.y, 1.0));
  matrix.Push();
  R3unit_circle.Draw(flags);
  matrix.Pop();
}

void R3Ellipsoid::Draw(RNFlags flags) const {
  const R4Matrix matrix = ScaledFrameMatrix(cs, radii);
  matrix.Push();
  R3unit_sphere.Draw(flags);
  matrix.Pop();
}

void R3Cone::Draw(RNFlags flags) const {
  GLUquadricObj* quadric = ConeQuadric();
  const R4Matrix matrix = AxisMatrix(axis);
  matrix.Push();
  if (flags.Intersects(R3_DRAW_SURFACES)) {
    SetSurfaceStyle(quadric, flags);
    // A cylinder with top radius zero forms the cone's side: 16 slices and one stack, running from
    // the base at the span's start to the tip at its end.
    gluCylinder(quadric, base.Radius(), 0.0, axis.Length(), 16, 1);
    // The base disk at z = 0 must face -z, away from the cone. The shared quadric keeps its
    // orientation, so the orientation is set back to outside afterwards.
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluDisk(quadric, 0.0, base.Radius(), 16, 1);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
  }
  if (flags.Intersects(R3_DRAW_EDGES)) {
    SetSilhouetteStyle(quadric);
    gluCylinder(quadric, base.Radius(), 0.0, axis.Length(), 16, 1);
  }
  matrix.Pop();
}

void R3Cylinder::Draw(RNFlags flags) const {
  GLUquadricObj* quadric = CylinderQuadric();
  const R4Matrix matrix = AxisMatrix(axis);
  matrix.Push();
  if (flags.Intersects(R3_DRAW_SURFACES)) {
    SetSurfaceStyle(quadric, flags);
    gluCylinder(quadric, base.Radius(), top.Radius(), axis.Length(), 16, 1);
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluDisk(quadric, 0.0, base.Radius(), 16, 1);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    // This moves to the top end so the top disk faces +z. The translation stays inside the pushed
    // frame, and matrix.Pop discards it.
    glTranslated(0.0, 0.0, axis.Length());
    gluDisk(quadric, 0.0, top.Radius(), 16, 1);
  }
  if (flags.Intersects(R3_DRAW_EDGES)) {
    // Back at the base: the top disk moved the frame.
    if (flags.Intersects(R3_DRAW_SURFACES)) glTranslated(0.0, 0.0, -axis.Length());
    SetSilhouetteStyle(quadric);
    gluCylinder(quadric, base.Radius(), top.Radius(), axis.Length(), 16, 1);
  }
  matrix.Pop();
}

void R3Triangle::Draw(RNFlags requested) const {
  // Only flags present both in the request and in the triangle's own flags count. The texture
  // request is also read from requested alone further down.
  const RNFlags f = requested.Intersection(flags);
  // Texture coordinates made from the positions: the two coordinates across
  // the normal's largest axis.
  const int d = plane.Normal().MaxDimension();
  // For example, a normal (0.1, 0.2, 0.9) has d = 2, so a vertex at (3, 4, 5) gets texture
  // coordinates (p[0], p[1]) = (3, 4).
  auto generated = [d](const R3TriangleVertex* vertex) {
    const R3Point& p = vertex->Position();
    glTexCoord2d(p[(d + 1) % 3], p[(d + 2) % 3]);
  };
  auto faceNormal = [this] { GLNormal(plane.Normal()); };

  // Each case is one exact flag set without R3_DRAW_EDGES; for example, 0x012 is surfaces with
  // face normals. Any other set, including any with edges, takes the general path below.
  switch (static_cast<uint64_t>(f)) {
    case 0x012:
      glBegin(GL_POLYGON);
      faceNormal();
      for (const R3TriangleVertex* vertex : v) GLVertex(vertex->Position());
      glEnd();
      return;
    case 0x032:
      glBegin(GL_POLYGON);
      faceNormal();
      for (const R3TriangleVertex* vertex : v) {
        generated(vertex);
        GLVertex(vertex->Position());
      }
      glEnd();
      return;
    case 0x112:
      glBegin(GL_POLYGON);
      for (const R3TriangleVertex* vertex : v) {
        GLNormal(vertex->Normal());
        GLVertex(vertex->Position());
      }
      glEnd();
      return;
    case 0x132:
      glBegin(GL_POLYGON);
      for (const R3TriangleVertex* vertex : v) {
        generated(vertex);
        GLNormal(vertex->Normal());
        GLVertex(vertex->Position());
      }
      glEnd();
      return;
    case 0x232:
      glBegin(GL_POLYGON);
      faceNormal();
      for (const R3TriangleVertex* vertex : v) {
        GLTexCoord(vertex->TextureCoords());
        GLVertex(vertex->Position());
      }
      glEnd();
      return;
    case 0x332:
      glBegin(GL_POLYGON);
      for (const R3TriangleVertex* vertex : v) {
        GLTexCoord(vertex->TextureCoords());
        GLNormal(vertex->Normal());
        GLVertex(vertex->Position());
      }
      glEnd();
      return;
    default:
      break;
  }

  if (f.Intersects(R3_DRAW_SURFACES)) {
    const bool vertexNormals = f.Intersects(R3_DRAW_VERTEX_NORMALS);
    glBegin(GL_POLYGON);
    // Vertex normals take precedence; a single face normal is sent before the vertices only when
    // vertex normals are off.
    if (f.Intersects(R3_DRAW_FACE_NORMALS) && !vertexNormals) faceNormal();
    for (const R3TriangleVertex* vertex : v) {
      if (vertexNormals) GLNormal(vertex->Normal());
      // This reads requested, not f. If the caller asks for texture coordinates but the triangle
      // lacks them, coordinates are generated from the positions instead of being dropped.
      if (requested.Intersects(R3_DRAW_TEXTURE_COORDS)) {
        if (f.Intersects(R3_DRAW_TEXTURE_COORDS))
          GLTexCoord(vertex->TextureCoords());
        else
          generated(vertex);
      }
      GLVertex(vertex->Position());
    }
    glEnd();
  }
  if (f.Intersects(R3_DRAW_EDGES)) {
    glBegin(GL_LINE_LOOP);
    for (const R3TriangleVertex* vertex : v) GLVertex(vertex->Position());
    glEnd();
  }
}

void R3TriangleArray::Draw(RNFlags flags) const {
  for (int i = 0; i < triangles.NEntries(); i++) triangles[i]->Draw(flags);
}
