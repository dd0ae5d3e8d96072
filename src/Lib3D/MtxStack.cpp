/*
 * Keeps each stack in one array of matrices, with m_top pointing at the entry in use. A push
 * copies a matrix into the next entry and a pop steps back without erasing. PushCopyOf and Pop
 * make the moves and report a refusal, on which the public methods assert. The projection stack
 * also keeps a type byte per entry and reloads OpenGL after a successful move. InitMatrixStack
 * comes first: until it succeeds m_top is null and nothing can be pushed, popped or loaded.
 */
#include "Lib3D/MtxStack.h"

#include <GLES/gl.h>

#include <new>

#include "Assert.h"
#include "Lib3D/Lib3D.h"

GenericMtxStack::GenericMtxStack() : m_storage(nullptr), m_top(nullptr), m_capacity(0), m_id(0), m_pushCount(-1) {}

GenericMtxStack::~GenericMtxStack() { delete[] m_storage; }

int GenericMtxStack::InitMatrixStack(int depth, int id) {
  delete[] m_storage;
  m_storage = m_top = nullptr;
  m_capacity = 0;
  m_id = id;
  m_pushCount = -1;
  if (depth <= 0) return -1;
  m_storage = new (std::nothrow) CMatrix[depth];
  if (!m_storage) return -1;
  m_capacity = depth;
  m_top = m_storage;
  m_top->LoadIdentity();
  // The result is dropped: the call is made for the scratch it creates, which stays with the entry
  // because Load copies elements only.
  for (int i = 0; i < depth; ++i) m_storage[i].Transpose();
  return 0;
}

// With a capacity of 4 the top may reach index 3, so three pushes fit above the first entry. src
// may be the current top, since m_top moves on before the copy.
bool GenericMtxStack::PushCopyOf(const CMatrix* src) {
  if (!m_top || m_top >= m_storage + m_capacity - 1) return false;
  ++m_top;
  m_top->Load(src);
  ++m_pushCount;
  return true;
}

bool GenericMtxStack::Pop() {
  if (!m_top || m_top == m_storage) return false;
  --m_top;
  --m_pushCount;
  return true;
}

void GenericMtxStack::ResetTop() {
  if (!m_storage) return;
  m_top = m_storage;
  m_top->LoadIdentity();
  m_pushCount = -1;
}

void GenericMtxStack::PushMatrix() {
  const bool pushed = m_top && PushCopyOf(m_top);
  GAME_ASSERT_AT(pushed, "PushMatrix", 52);
}

void GenericMtxStack::PushMatrix(CMatrix* m, int) {
  const bool pushed = m && PushCopyOf(m);
  GAME_ASSERT_AT(pushed, "PushMatrix", 52);
}

void GenericMtxStack::PopMatrix() {
  const bool popped = Pop();
  GAME_ASSERT_AT(popped, "PopMatrix", 89);
}

void GenericMtxStack::ResetStack() { ResetTop(); }

// Changes the entry in memory only; OpenGL is not told until LoadCrtMtxInGPU runs.
void GenericMtxStack::MulMatrix(CMatrix* m) {
  if (m_top && m) m_top->Mult(m);
}

void GenericMtxStack::Load(CMatrix* m) {
  if (m_top && m) m_top->Load(m);
}

void GenericMtxStack::LoadCrtMtxInGPU() {}

ProjMtxStack::ProjMtxStack() : m_types(nullptr), m_typeIdx(0) {}

ProjMtxStack::~ProjMtxStack() { delete[] m_types; }

int ProjMtxStack::InitMatrixStack(int depth, int id) {
  delete[] m_types;
  m_types = nullptr;
  m_typeIdx = 0;
  const int r = GenericMtxStack::InitMatrixStack(depth, id);
  if (r != 0) return r;
  // The bytes start at zero, so the first entry counts as perspective. If this allocation fails,
  // the null m_types makes both PushMatrix forms refuse.
  m_types = new (std::nothrow) unsigned char[depth]();
  return m_types ? 0 : -2;
}

void ProjMtxStack::PushMatrix() {
  const bool pushed = m_top && m_types && PushCopyOf(m_top);
  GAME_ASSERT_AT(pushed, "PushMatrix", 52);
  if (!pushed) return;
  // m_typeIdx equals m_top - m_storage, so a push that PushCopyOf accepted also has room here.
  m_types[m_typeIdx + 1] = m_types[m_typeIdx];
  ++m_typeIdx;
  LoadCrtMtxInGPU();
}

void ProjMtxStack::PushMatrix(CMatrix* m, int type) {
  const bool pushed = m && m_types && PushCopyOf(m);
  GAME_ASSERT_AT(pushed, "PushMatrix", 52);
  if (!pushed) return;
  m_types[++m_typeIdx] = static_cast<unsigned char>(type);
  LoadCrtMtxInGPU();
}

void ProjMtxStack::PopMatrix() {
  const bool popped = Pop();
  GAME_ASSERT_AT(popped, "PopMatrix", 89);
  if (!popped) return;
  --m_typeIdx;
  LoadCrtMtxInGPU();
}

void ProjMtxStack::ResetStack() {
  ResetTop();
  m_typeIdx = 0;
  LoadCrtMtxInGPU();
}

void ProjMtxStack::LoadCrtMtxInGPU() {
  if (m_top) glLoadMatrixf(m_top->Transpose()->m);
}

void PosMtxStack::LoadCrtMtxInGPU() {
  if (m_top && g_pLib3D) g_pLib3D->SetPaletteMtx(m_id, m_top, false);
}

void TexMtxStack::LoadCrtMtxInGPU() {}
