// The drawing layer's own matrix stacks (projection, position and texture), used instead
// of OpenGL's. Matrices reach OpenGL transposed: CMatrix is row-major with the translation
// in elements 3, 7 and 11, OpenGL reads column order.
#pragma once

#include "Lib3D/Matrix.h"

class GenericMtxStack {
 public:
  GenericMtxStack();
  // Not virtual: each stack is destroyed as the class it was built as.
  ~GenericMtxStack();
  GenericMtxStack(const GenericMtxStack&) = delete;
  GenericMtxStack& operator=(const GenericMtxStack&) = delete;

  // 0, or -1 when the storage cannot be had. Every entry gets its transposed copy now so
  // that loading one into OpenGL later allocates nothing.
  virtual int InitMatrixStack(int depth, int id);
  // A push onto a full stack or a pop of the first entry is refused (assertion), leaving
  // the stack as it was.
  virtual void PushMatrix();
  virtual void PushMatrix(CMatrix* m, int type);
  virtual void PopMatrix();
  virtual void ResetStack();
  // top = top x m
  virtual void MulMatrix(CMatrix* m);
  virtual void Load(CMatrix* m);
  virtual void LoadCrtMtxInGPU();

  CMatrix* Top() const { return m_top; }
  // Entries in use below and including the top (1 after a reset).
  int Depth() const { return m_storage ? static_cast<int>(m_top - m_storage) + 1 : 0; }
  int Capacity() const { return m_capacity; }
  int Id() const { return m_id; }

 protected:
  bool PushCopyOf(const CMatrix* src);
  bool Pop();
  void ResetTop();

  CMatrix* m_storage;
  CMatrix* m_top;
  int m_capacity;
  int m_id;
  int m_pushCount;  // read by nothing
};

// Loads OpenGL's current matrix on every change; Lib3D selects GL_PROJECTION first.
class ProjMtxStack : public GenericMtxStack {
 public:
  ProjMtxStack();
  ~ProjMtxStack();

  // -2 when the projection types cannot be had.
  int InitMatrixStack(int depth, int id) override;
  void PushMatrix() override;
  // type: 0 perspective, 1 orthographic.
  void PushMatrix(CMatrix* m, int type) override;
  void PopMatrix() override;
  void ResetStack() override;
  void LoadCrtMtxInGPU() override;

  int TopType() const { return m_types ? m_types[m_typeIdx] : 0; }

 private:
  unsigned char* m_types;
  int m_typeIdx;
};

// Id 0 is the model-view: loading it reaches OpenGL through Lib3D::SetPaletteMtx; the
// other ids only inform the current shader.
class PosMtxStack : public GenericMtxStack {
 public:
  void LoadCrtMtxInGPU() override;
};

// Texture stacks are never loaded.
class TexMtxStack : public GenericMtxStack {
 public:
  void LoadCrtMtxInGPU() override;
};
