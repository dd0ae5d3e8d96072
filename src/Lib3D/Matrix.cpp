/*
 * Builds, combines and applies 4 x 4 float matrices stored row by row, with translation in
 * elements 3, 7 and 11 and vectors multiplied from the right. The Def and Set builders overwrite
 * the matrix, while Translate, Scale and the plain Rotate calls build a factor in a scratch matrix
 * and multiply it in on the right. Transpose and Inverse leave the matrix alone and return that
 * same scratch, so their result lasts only until the next call that uses it. The perspective
 * set-up also keeps a widening value shared by all matrices.
 */
#include "Lib3D/Matrix.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Vector.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Current field-of-view widening of SetPerspective, eased toward the game's extra speed.
float extra_speed = 0.0f;

// out = L x R. Both operands are read into locals before out is written, so out may be
// either. Each result row is row i of L weighting the four rows of R.
inline void MultInto(float* out, const float* L, const float* R) {
  float t[16];
  for (int i = 0; i < 4; ++i) {
    const float l0 = L[4 * i], l1 = L[4 * i + 1], l2 = L[4 * i + 2], l3 = L[4 * i + 3];
    for (int c = 0; c < 4; ++c) t[4 * i + c] = l0 * R[c] + l1 * R[4 + c] + l2 * R[8 + c] + l3 * R[12 + c];
  }
  std::memcpy(out, t, sizeof t);
}

inline void SetRows(float* m, const Vector3d& r0, const Vector3d& r1, const Vector3d& r2, float t0,
                    float t1, float t2) {
  m[0] = r0.x; m[1] = r0.y; m[2] = r0.z; m[3] = t0;
  m[4] = r1.x; m[5] = r1.y; m[6] = r1.z; m[7] = t1;
  m[8] = r2.x; m[9] = r2.y; m[10] = r2.z; m[11] = t2;
  m[12] = 0.0f; m[13] = 0.0f; m[14] = 0.0f; m[15] = 1.0f;
}

}  // namespace

const float CMatrix::_ident[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float CMatrix::_zero[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A scratch matrix can own a scratch of its own, as after InverseXPose; deleting the first frees
// the whole chain.
CMatrix::~CMatrix() {
  delete m_scratch;
  m_scratch = nullptr;
}

CMatrix* CMatrix::EnsureScratch() const {
  // The new matrix starts as the identity with no scratch of its own. Without memory the
  // operation still runs, on a per-thread spare.
  if (!m_scratch) m_scratch = new (std::nothrow) CMatrix();
  if (m_scratch) return m_scratch;
  // On this path different matrices of one thread get the same storage, so a returned result has
  // to be used before the next operation that needs a scratch.
  static thread_local CMatrix s_spare;
  return &s_spare;
}

CMatrix* CMatrix::Zero() {
  std::memcpy(m, _zero, sizeof m);
  return this;
}

CMatrix* CMatrix::LoadIdentity() {
  std::memcpy(m, _ident, sizeof m);
  return this;
}

void CMatrix::Load(const CMatrix* src) {
  if (src != this) std::memcpy(m, src->m, sizeof m);
}

// memmove, unlike memcpy, permits src16 to point into this matrix's own elements.
void CMatrix::Load(const float* src16) { std::memmove(m, src16, sizeof m); }

// Column 3 and the last row are left alone, so the matrix keeps its own translation.
void CMatrix::Load_33(const CMatrix* src) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[4 * r + c] = src->m[4 * r + c];
}

void CMatrix::LoadScaled_33(const CMatrix* src, float scale) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[4 * r + c] = src->m[4 * r + c] * scale;
}

// The three vectors become the columns, so the matrix carries the x axis to a, y to b and z to c.
void CMatrix::Init(const float* a, const float* b, const float* c) {
  m[0] = a[0]; m[1] = b[0]; m[2] = c[0]; m[3] = 0.0f;
  m[4] = a[1]; m[5] = b[1]; m[6] = c[1]; m[7] = 0.0f;
  m[8] = a[2]; m[9] = b[2]; m[10] = c[2]; m[11] = 0.0f;
  m[12] = 0.0f; m[13] = 0.0f; m[14] = 0.0f; m[15] = 1.0f;
}

// R is read with a stride of four: elements 3, 7 and 11 are padding and are skipped. Positions
// grow a hundredfold, so 1.5 becomes 150.
void CMatrix::LoadFromODE(const float* R, const float* p) {
  m[0] = R[0]; m[1] = R[1]; m[2] = R[2]; m[3] = p[0] * 100.0f;
  m[4] = R[4]; m[5] = R[5]; m[6] = R[6]; m[7] = p[1] * 100.0f;
  m[8] = R[8]; m[9] = R[9]; m[10] = R[10]; m[11] = p[2] * 100.0f;
  m[12] = 0.0f; m[13] = 0.0f; m[14] = 0.0f; m[15] = 1.0f;
}

void CMatrix::GetTranslation(Vector3d& out) const {
  out.x = m[3];
  out.y = m[7];
  out.z = m[11];
}

void CMatrix::DefTranslate(float x, float y, float z) {
  LoadIdentity();
  SetTranslation(x, y, z);
}

void CMatrix::DefScale(float x, float y, float z) {
  std::memset(m, 0, sizeof m);
  m[0] = x;
  m[5] = y;
  m[10] = z;
  m[15] = 1.0f;
}

// Angles are in radians. A positive quarter turn carries +y to +z here, +z to +x in DefRotateY and
// +x to +y in DefRotateZ.
void CMatrix::DefRotateX(float a) {
  const float c = std::cos(a), s = std::sin(a);
  std::memset(m, 0, sizeof m);
  m[0] = 1.0f;
  m[5] = c; m[6] = -s;
  m[9] = s; m[10] = c;
  m[15] = 1.0f;
}

void CMatrix::DefRotateY(float a) {
  const float c = std::cos(a), s = std::sin(a);
  std::memset(m, 0, sizeof m);
  m[0] = c; m[2] = s;
  m[5] = 1.0f;
  m[8] = -s; m[10] = c;
  m[15] = 1.0f;
}

void CMatrix::DefRotateZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  std::memset(m, 0, sizeof m);
  m[0] = c; m[1] = -s;
  m[4] = s; m[5] = c;
  m[10] = 1.0f;
  m[15] = 1.0f;
}

// Flipping the two sine terms transposes the rotation, which for a pure rotation is also its
// inverse.
void CMatrix::DefRotateX_XPose(float a) {
  DefRotateX(a);
  m[6] = -m[6];
  m[9] = -m[9];
}

void CMatrix::DefRotateY_XPose(float a) {
  DefRotateY(a);
  m[2] = -m[2];
  m[8] = -m[8];
}

// The axis must have unit length, since nothing here normalises it. With (0, 0, 1) the terms
// reduce to those of DefRotateZ.
void CMatrix::DefRot(const Vector3d& axis, float a) {
  const float c = std::cos(a), s = std::sin(a), k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  std::memset(m, 0, sizeof m);
  m[0] = 1.0f - k * (y * y + z * z);
  m[1] = k * x * y - s * z;
  m[2] = k * x * z + s * y;
  m[4] = k * x * y + s * z;
  m[5] = 1.0f - k * (x * x + z * z);
  m[6] = k * y * z - s * x;
  m[8] = k * x * z - s * y;
  m[9] = k * y * z + s * x;
  m[10] = 1.0f - k * (x * x + y * y);
  m[15] = 1.0f;
}

// The product is Z * Y * X, so a vector is turned about x first, then y, then z.
void CMatrix::RotXYZ(float ax, float ay, float az) {
  CMatrix ry, rx;
  DefRotateZ(az);
  ry.DefRotateY(ay);
  rx.DefRotateX(ax);
  Mult(&ry);
  Mult(&rx);
}

// Expects a unit quaternion; any other length adds scaling and skew. For a quarter turn about z, z
// and w are both 0.7071, so element 0 becomes 0 and element 1 becomes -1.
void CMatrix::SetQuaternion(float x, float y, float z, float w) {
  std::memset(m, 0, sizeof m);
  m[0] = 1.0f - 2.0f * (y * y + z * z);
  m[1] = 2.0f * (x * y - z * w);
  m[2] = 2.0f * (x * z + y * w);
  m[4] = 2.0f * (x * y + z * w);
  m[5] = 1.0f - 2.0f * (x * x + z * z);
  m[6] = 2.0f * (y * z - x * w);
  m[8] = 2.0f * (x * z - y * w);
  m[9] = 2.0f * (y * z + x * w);
  m[10] = 1.0f - 2.0f * (x * x + y * y);
  m[15] = 1.0f;
}

void CMatrix::GetQuaternion(Quat& out) const {
  // The diagonal yields the magnitudes, and fmax keeps a slightly negative rounding result out of
  // the root. w stays non-negative, and the other signs come from off-diagonal differences:
  // element 9 minus element 6, for example, is 4xw.
  out.w = std::sqrt(std::fmax(0.0f, 1.0f + m[0] + m[5] + m[10])) / 2.0f;
  out.x = std::sqrt(std::fmax(0.0f, 1.0f + m[0] - m[5] - m[10])) / 2.0f;
  out.y = std::sqrt(std::fmax(0.0f, 1.0f - m[0] + m[5] - m[10])) / 2.0f;
  out.z = std::sqrt(std::fmax(0.0f, 1.0f - m[0] - m[5] + m[10])) / 2.0f;
  // copysign: a difference of -0 counts as negative.
  out.x = std::copysign(out.x, m[9] - m[6]);
  out.y = std::copysign(out.y, m[2] - m[8]);
  out.z = std::copysign(out.z, m[4] - m[1]);
}

// Euler angles from a rotation, after the classic axis/parity/repetition/frame encoding.
void CMatrix::GetEulerAngles(float& a, float& b, float& c, int order) const {
  // From the lowest bit up, order holds frame, repetition, parity and two bits of first axis.
  // kSafe maps the unused axis value 3 to 0, and kNext has a fourth entry because i + 1 can reach
  // 3. Order 0 gives the axes 0, 1, 2 and recovers the angles passed to RotXYZ, as long as the
  // middle one stays within a quarter turn.
  static const int kSafe[4] = {0, 1, 2, 0};
  static const int kNext[4] = {1, 2, 0, 1};
  unsigned o = static_cast<unsigned>(order);
  const unsigned frame = o & 1u;
  o >>= 1;
  const unsigned rep = o & 1u;
  o >>= 1;
  const unsigned parity = o & 1u;
  o >>= 1;
  const int i = kSafe[o & 3u];
  const int j = kNext[i + parity];
  const int k = kNext[i + 1 - parity];
  auto M = [this](int r, int col) { return m[4 * r + col]; };
  const float eps = 16.0f * FLT_EPSILON;

  float ex, ey, ez;
  if (rep) {
    const float sy = std::sqrt(M(i, j) * M(i, j) + M(i, k) * M(i, k));
    // When the middle angle's sine vanishes, the first and third turns share an axis and cannot be
    // told apart; the first then takes the whole turn and the third is 0.
    if (sy > eps) {
      ex = std::atan2(M(i, j), M(i, k));
      ey = std::atan2(sy, M(i, i));
      ez = std::atan2(M(j, i), -M(k, i));
    } else {
      ex = std::atan2(-M(j, k), M(j, j));
      ey = std::atan2(sy, M(i, i));
      ez = 0.0f;
    }
  } else {
    const float cy = std::sqrt(M(i, i) * M(i, i) + M(j, i) * M(j, i));
    // The same ambiguity arises here when the middle angle is a quarter turn and its cosine
    // vanishes.
    if (cy > eps) {
      ex = std::atan2(M(k, j), M(k, k));
      ey = std::atan2(-M(k, i), cy);
      ez = std::atan2(M(j, i), M(i, i));
    } else {
      ex = std::atan2(-M(j, k), M(j, j));
      ey = std::atan2(-M(k, i), cy);
      ez = 0.0f;
    }
  }
  // An odd axis order reverses the handedness of the axis triple, and with it the sense of the
  // angles.
  if (parity) {
    ex = -ex;
    ey = -ey;
    ez = -ez;
  }
  // Turns about moving axes equal turns about fixed axes in the opposite order, so the outer two
  // change places.
  if (frame) {
    const float t = ex;
    ex = ez;
    ez = t;
  }
  a = ex;
  b = ey;
  c = ez;
}

// Starts a weighted sum by overwriting; AddWeighted then accumulates. Weights summing to 1 keep
// element 15 at 1 for affine sources.
void CMatrix::SetWeighted(const CMatrix* src, float w) {
  for (int i = 0; i < 16; ++i) m[i] = src->m[i] * w;
}

void CMatrix::AddWeighted(const CMatrix* src, float w) {
  for (int i = 0; i < 16; ++i) m[i] += w * src->m[i];
}

// The argument goes on the right, so it acts on a vector before the existing transform; PreMult
// makes it act afterwards.
void CMatrix::Mult(const CMatrix* r) { MultInto(m, m, r->m); }
void CMatrix::PreMult(const CMatrix* l) { MultInto(m, l->m, m); }
void CMatrix::SetMult(const CMatrix* a, const CMatrix* b) { MultInto(m, a->m, b->m); }

// The offset is measured in the matrix's own axes: on a matrix that scales by 2, moving 5 along x
// shifts the translation by 10.
void CMatrix::Translate(float x, float y, float z) {
  CMatrix* s = EnsureScratch();
  s->DefTranslate(x, y, z);
  Mult(s);
}

void CMatrix::Scale(float x, float y, float z) {
  CMatrix* s = EnsureScratch();
  s->DefScale(x, y, z);
  Mult(s);
}

// Equals Scale(k, k, k) for a matrix whose last row is 0, 0, 0, 1, without needing a scratch; the
// translation is unchanged.
void CMatrix::UniformScale(float k) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[4 * r + c] *= k;
}

void CMatrix::RotateX(float a) {
  CMatrix* s = EnsureScratch();
  s->DefRotateX(a);
  Mult(s);
}

void CMatrix::RotateY(float a) {
  CMatrix* s = EnsureScratch();
  s->DefRotateY(a);
  Mult(s);
}

void CMatrix::RotateZ(float a) {
  CMatrix* s = EnsureScratch();
  s->DefRotateZ(a);
  Mult(s);
}

void CMatrix::RotateX_XPosed(float a) {
  CMatrix* s = EnsureScratch();
  s->DefRotateX_XPose(a);
  Mult(s);
}

namespace {

// x + 0 is x but for a negative zero, which becomes a positive one.
void PositiveZeros(float* m) {
  // At angle 0 the negated sine is -0, which compares equal to 0 but has different bits. A build
  // that lets the compiler ignore signed zeros may drop this addition.
  for (int i = 0; i < 16; ++i) m[i] += 0.0f;
}

}  // namespace

void CMatrix::SetRotateX(float a) {
  DefRotateX(a);
  PositiveZeros(m);
}

void CMatrix::SetRotateY(float a) {
  DefRotateY(a);
  PositiveZeros(m);
}

void CMatrix::SetRotateZ(float a) {
  DefRotateZ(a);
  PositiveZeros(m);
}

// Rows 0-2 only: the last row and the last column stay as they are. The sines and cosines
// and the order of the terms are those of DefRotate* and the product. Row by row: the
// compiler's packing of the three rows into vectors took more instructions than it saved.
namespace {

// Row r's elements i and j turned by (c, s): r[i] c + r[j] s and r[i] (-s) + r[j] c; its
// third element k unturned.
inline void TurnRow(float* r, int i, int j, int k, float c, float s) {
  // Both elements are copied first, because the second result still needs the old r[i].
  const float a = r[i], b = r[j];
  r[i] = (a * c + b * s) + 0.0f;
  r[j] = (a * -s + b * c) + 0.0f;
  r[k] = r[k] + 0.0f;
}

}  // namespace

// Turns the upper three rows in place as RotateX would, without a scratch matrix. Column 3 needs
// no work, since a pure rotation adds no translation.
void CMatrix::RotateRotationX(float a) {
  const float c = std::cos(a), s = std::sin(a);
  TurnRow(m, 1, 2, 0, c, s);
  TurnRow(m + 4, 1, 2, 0, c, s);
  TurnRow(m + 8, 1, 2, 0, c, s);
}

// About y the product's terms run l0 c + l2 (-s) and l0 s + l2 c: row elements 0 and 2 turned
// by (c, -s).
void CMatrix::RotateRotationY(float a) {
  const float c = std::cos(a), s = std::sin(a);
  TurnRow(m, 0, 2, 1, c, -s);
  TurnRow(m + 4, 0, 2, 1, c, -s);
  TurnRow(m + 8, 0, 2, 1, c, -s);
}

void CMatrix::RotateRotationZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  TurnRow(m, 0, 1, 2, c, s);
  TurnRow(m + 4, 0, 1, 2, c, s);
  TurnRow(m + 8, 0, 1, 2, c, s);
}

// The caller must not delete the result, and has to copy it, for instance with Load, to keep it
// past the next Translate, Rotate or Inverse on this matrix.
CMatrix* CMatrix::Transpose() const {
  CMatrix* s = EnsureScratch();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s->m[4 * c + r] = m[4 * r + c];
  return s;
}

// Gives the 3 x 3 determinant left after striking row i and column j, without the alternating
// sign, which Inverse applies. Striking row 1 leaves rows 0, 2 and 3. The % 3 keeps the writes
// inside the arrays even if an index out of range strikes nothing.
float CMatrix::DetIJ(int i, int j) const {
  int rows[3], cols[3];
  for (int n = 0, r = 0; n < 4; ++n)
    if (n != i) rows[r++ % 3] = n;
  for (int n = 0, c = 0; n < 4; ++n)
    if (n != j) cols[c++ % 3] = n;
  auto M = [&](int r, int c) { return m[4 * rows[r] + cols[c]]; };
  return M(0, 0) * (M(1, 1) * M(2, 2) - M(1, 2) * M(2, 1)) -
         M(0, 1) * (M(1, 0) * M(2, 2) - M(1, 2) * M(2, 0)) +
         M(0, 2) * (M(1, 0) * M(2, 1) - M(1, 1) * M(2, 0));
}

CMatrix* CMatrix::Inverse() const {
  CMatrix* s = EnsureScratch();
  // The determinant is expanded along row 0. A singular matrix makes it 0, and the division then
  // yields infinities or NaN, so callers must pass an invertible matrix.
  float det = 0.0f;
  for (int j = 0; j < 4; ++j) {
    const float term = m[j] * DetIJ(0, j);
    det += (j & 1) ? -term : term;
  }
  const float inv = 1.0f / det;
  float t[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // The indices are swapped on purpose: the inverse is the transposed cofactor matrix divided
      // by the determinant.
      const float cof = DetIJ(j, i);
      t[4 * i + j] = (((i + j) & 1) ? -cof : cof) * inv;
    }
  std::memcpy(s->m, t, sizeof t);
  return s;
}

// Inverse fills this matrix's scratch and Transpose then fills the scratch of that scratch, so the
// two steps do not overwrite each other.
CMatrix* CMatrix::InverseXPose() const { return Inverse()->Transpose(); }

// Element 15 is cleared as well, so the result no longer carries a translation through a full 4 x
// 4 product on its right.
void CMatrix::Make3x4() {
  m[12] = 0.0f; m[13] = 0.0f; m[14] = 0.0f; m[15] = 0.0f;
}

void CMatrix::Make2x4() { std::memset(m + 8, 0, 8 * sizeof(float)); }

// Alias-safe: the source is read whole before dst is written.
void CMatrix::TransformVector(float* dst, const float* src) const {
  // The vector counts as having w = 1. The last row is not used and nothing is divided, so a
  // projection matrix needs its w handled elsewhere.
  const float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[1] * y + m[2] * z + m[3];
  dst[1] = m[4] * x + m[5] * y + m[6] * z + m[7];
  dst[2] = m[8] * x + m[9] * y + m[10] * z + m[11];
}

void CMatrix::TransformVector(float* v) const { TransformVector(v, v); }

// Leaves out the translation, as suits directions, but any scale in the matrix still changes the
// length.
void CMatrix::RotateVector(float* dst, const float* src) const {
  const float x = src[0], y = src[1], z = src[2];
  dst[0] = m[0] * x + m[1] * y + m[2] * z;
  dst[1] = m[4] * x + m[5] * y + m[6] * z;
  dst[2] = m[8] * x + m[9] * y + m[10] * z;
}

void CMatrix::RotateVector(float* v) const { RotateVector(v, v); }

void CMatrix::SetPerspective(float fovDeg, float aspect, float zNear, float zFar) {
  // The previous value goes in and the new one is stored, so calls are not independent: each one
  // may move the widening on for every matrix set up later.
  const float e = Lib3DGame::PerspectiveExtraSpeed(extra_speed);
  extra_speed = e;

  const float f = 1.0f / std::tan((1.0f + e) * fovDeg / 2.0f * kDegToRad);
  std::memset(m, 0, sizeof m);
  m[0] = f / ((1.0f + e) * aspect);
  m[5] = f;
  // After division by w = -z, depth runs from -1 at zNear to 1 at zFar. With 1 and 3 the two
  // elements are -2 and -3, so z = -3 gives 3 / 3 = 1.
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = 2.0f * zFar * zNear / (zNear - zFar);
  m[14] = -1.0f;
}

// The vertical limits come before the horizontal ones. Depth runs from -1 at zNear to 0 at zFar,
// unlike the -1 to 1 of SetPerspective: with 1 and 3, z = -1 gives 0.5 - 1.5 = -1.
void CMatrix::SetOrtho(float top, float bottom, float left, float right, float zNear, float zFar) {
  std::memset(m, 0, sizeof m);
  m[0] = 2.0f / (right - left);
  m[3] = -(right + left) / (right - left);
  m[5] = 2.0f / (top - bottom);
  m[7] = -(top + bottom) / (top - bottom);
  m[10] = -1.0f / (zFar - zNear);
  m[11] = -zFar / (zFar - zNear);
  m[15] = 1.0f;
}

// The third output is -z, meant as the divisor. Dividing by it turns the -o terms into +o, so s =
// o = 0.5 maps the view's -1 to 1 onto 0 to 1.
void CMatrix::SetLightPerspective(float fovDeg, float aspect, float s, float o) {
  const float cot = 1.0f / std::tan(fovDeg / 2.0f * kDegToRad);
  std::memset(m, 0, sizeof m);
  m[0] = s * cot / aspect;
  m[2] = -o;
  m[5] = s * cot;
  m[6] = -o;
  m[10] = -1.0f;
}

// The third output is the constant 1, so a division by it changes nothing. Here b is the half
// width and a the half height: with s = o = 0.5, x = b lands on 1.
void CMatrix::SetLightOrtho(float a, float b, float s, float o) {
  std::memset(m, 0, sizeof m);
  m[0] = s / b;
  m[3] = o;
  m[5] = s / a;
  m[7] = o;
  m[11] = 1.0f;
}

void CMatrix::LookAtForCamera(float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                              float uy, float uz) {
  const Vector3d eye(ex, ey, ez);
  // The z axis points from the target back to the eye, so the camera looks along -z. Eye and
  // target must differ, and the up vector must not be parallel to the view, or a zero vector would
  // be normalised. An eye at (0, 0, 5) looking at the origin with y up gives no rotation and a z
  // translation of -5.
  Vector3d z = eye - Vector3d(tx, ty, tz);
  z.Normalize();
  Vector3d x = Vector3d::Cross(Vector3d(ux, uy, uz), z);
  x.Normalize();
  const Vector3d y = Vector3d::Cross(z, x);
  SetRows(m, x, y, z, -x.Dot(eye), -y.Dot(eye), -z.Dot(eye));
}

void CMatrix::LookAtForObject(float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                              float uy, float uz) {
  const Vector3d d(tx - ex, ty - ey, tz - ez);
  // This compares a squared distance, so points closer than about 0.22 leave the matrix as it was
  // and the object keeps its last orientation.
  if (d.Dot(d) < 0.05f) return;
  Vector3d f = d;
  f.Normalize();
  Vector3d s = Vector3d::Cross(f, Vector3d(ux, uy, uz));
  s.Normalize();
  const Vector3d u = Vector3d::Cross(s, f);
  SetRows(m, f, s, u, ex, ey, ez);
  // Post-multiplied by diag(1, -1, 1, 1).
  m[1] = -m[1];
  // The rows f, s, u form a mirrored set with determinant -1; negating column 1 makes it +1, a
  // proper rotation. Looking along +x with z up, s is (0, -1, 0), and the flip turns the upper 3 x
  // 3 part into the identity.
  m[5] = -m[5];
  m[9] = -m[9];
}
