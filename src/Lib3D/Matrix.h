// 4x4 float matrix, row-major (element (r, c) is m[4r + c]) acting on column vectors: the
// translation is in m[3], m[7], m[11], and A x B applies B first. The post-multiplying
// operations (Mult, Translate, Scale, Rotate*) add a transform in the matrix's local frame,
// as OpenGL's own matrix calls do.
//
// Each matrix owns a scratch matrix, made on first need, that receives Transpose, Inverse
// and InverseXPose and the right-hand factor of Translate, Scale and the rotations. A
// result returned in the scratch is valid until the next such operation on this matrix.
#pragma once

struct Vector3d;
struct Quat;

class CMatrix {
 public:
  CMatrix() : m_scratch(nullptr) { Zero(); }
  // Copies take the 16 elements only; each matrix keeps its own scratch.
  CMatrix(const CMatrix& o) : m_scratch(nullptr) { Load(&o); }
  CMatrix& operator=(const CMatrix& o) {
    Load(&o);
    return *this;
  }
  ~CMatrix();

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float* Data() { return m; }
  const float* Data() const { return m; }
  // The scratch, or null while none was needed yet.
  CMatrix* GetScratch() const { return m_scratch; }

  // Both give the identity (the "zero" table holds the identity too).
  CMatrix* Zero();
  CMatrix* LoadIdentity();

  void Load(const CMatrix* src);
  void Load(const CMatrix& src) { Load(&src); }
  void Load(const float* src16);
  void Load_33(const CMatrix* src);
  void Load_33(const CMatrix& src) { Load_33(&src); }
  void LoadScaled_33(const CMatrix* src, float scale);
  void LoadScaled_33(const CMatrix& src, float scale) { LoadScaled_33(&src, scale); }
  // a, b, c become the columns of the 3x3 part.
  void Init(const float* a, const float* b, const float* c);
  // R: 12 floats, rows of four; p: 3 floats, scaled by 100.
  void LoadFromODE(const float* R, const float* p);

  void SetTranslation(float x, float y, float z) {
    m[3] = x;
    m[7] = y;
    m[11] = z;
  }
  void GetTranslation(Vector3d& out) const;

  void DefTranslate(float x, float y, float z);
  void DefScale(float x, float y, float z);
  void DefRotateX(float a);
  void DefRotateY(float a);
  void DefRotateZ(float a);
  void DefRotateX_XPose(float a);
  void DefRotateY_XPose(float a);
  // Rotation by a about a unit axis (not normalised here).
  void DefRot(const Vector3d& axis, float a);
  // Rz(az) x Ry(ay) x Rx(ax), no translation.
  void RotXYZ(float ax, float ay, float az);
  void SetQuaternion(float x, float y, float z, float w);
  void GetQuaternion(Quat& out) const;
  // Euler angles for an order code: bits 3-4 inner axis, bit 2 parity, bit 1 repetition,
  // bit 0 frame (1 = rotating axes). 21 is x, y, z about rotating axes.
  void GetEulerAngles(float& a, float& b, float& c, int order) const;

  void SetWeighted(const CMatrix* src, float w);
  void SetWeighted(const CMatrix& src, float w) { SetWeighted(&src, w); }
  void AddWeighted(const CMatrix* src, float w);
  void AddWeighted(const CMatrix& src, float w) { AddWeighted(&src, w); }

  // Any operand may be this matrix.
  void Mult(const CMatrix* r);              // this = this x r
  void Mult(const CMatrix& r) { Mult(&r); }
  void PreMult(const CMatrix* l);           // this = l x this
  void PreMult(const CMatrix& l) { PreMult(&l); }
  void SetMult(const CMatrix* a, const CMatrix* b);  // this = a x b
  void SetMult(const CMatrix& a, const CMatrix& b) { SetMult(&a, &b); }

  void Translate(float x, float y, float z);
  void Scale(float x, float y, float z);
  void UniformScale(float s);
  void RotateX(float a);
  void RotateY(float a);
  void RotateZ(float a);
  void RotateX_XPosed(float a);
  // LoadIdentity and then RotateX, Y or Z, element for element, without the product: the
  // rotation itself with its zeros positive.
  void SetRotateX(float a);
  void SetRotateY(float a);
  void SetRotateZ(float a);
  // RotateX, Y or Z, element for element, for a matrix that is a rotation alone (its last
  // row and column those of the identity with positive zeros, every element finite), without
  // the product's terms by zero: such a term is a zero that can only decide the sign of a
  // zero result, and the last column's term, a positive zero, makes every zero result positive.
  void RotateRotationX(float a);
  void RotateRotationY(float a);
  void RotateRotationZ(float a);

  // The form handed to OpenGL (which reads column by column); returns the scratch.
  CMatrix* Transpose() const;
  // Returns the scratch. A singular matrix gives infinities or NaNs.
  CMatrix* Inverse() const;
  // Transpose of the inverse (for normals), in the scratch's own scratch; the scratch keeps
  // the inverse.
  CMatrix* InverseXPose() const;
  // Determinant of the 3x3 minor without row i and column j.
  float DetIJ(int i, int j) const;

  void Make3x4();
  void Make2x4();

  // dst = 3x3 x src + translation.
  void TransformVector(float* dst, const float* src) const;
  void TransformVector(float* v) const;
  // dst = 3x3 x src.
  void RotateVector(float* dst, const float* src) const;
  void RotateVector(float* v) const;

  // Field of view in degrees; widened by the game's extra speed.
  void SetPerspective(float fovDeg, float aspect, float zNear, float zFar);
  // Maps near to depth -1 and far to 0.
  void SetOrtho(float top, float bottom, float left, float right, float zNear, float zFar);
  void SetLightPerspective(float fovDeg, float aspect, float s, float o);
  void SetLightOrtho(float a, float b, float s, float o);
  // View matrix of a camera at eye looking at target (along -z).
  void LookAtForCamera(float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                       float uy, float uz);
  // An object at eye facing target; unchanged when they nearly coincide.
  void LookAtForObject(float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                       float uy, float uz);

  void DbgMtx() const {}

  static const float _ident[16];
  static const float _zero[16];

  float m[16];

 private:
  CMatrix* EnsureScratch() const;

  mutable CMatrix* m_scratch;
};
