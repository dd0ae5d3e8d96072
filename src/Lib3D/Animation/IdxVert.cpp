/*
 * Compares vertex records and keeps them in singly linked lists that own them, so a record given
 * to Append must come from new and is deleted by RmHead or with its list.
 */
#include "Lib3D/Animation/IdxVert.h"

#include <cmath>

IdxVert::IdxVert()
    : m_pos(0), m_tex{}, m_clr(0), m_nrm(0), m_bin(0), m_tan(0), m_pnmtx(0), m_bones{}, m_weights{}, m_number(-1),
      m_next(nullptr) {}

bool IdxVert::operator==(const IdxVert& o) const {
  if (m_pos != o.m_pos || m_clr != o.m_clr || m_nrm != o.m_nrm || m_bin != o.m_bin || m_tan != o.m_tan ||
      m_pnmtx != o.m_pnmtx)
    return false;
  for (int i = 0; i < kBones; ++i) {
    if (m_bones[i] != o.m_bones[i]) return false;
    // The negated form makes a NaN weight count as a difference; a plain greater-than test would
    // let it pass as equal.
    if (!(std::fabs(m_weights[i] - o.m_weights[i]) <= kWeightTolerance)) return false;
  }
  for (int i = 0; i < 8; ++i)
    if (m_tex[i] != o.m_tex[i]) return false;
  return true;
}

VtxDataList::~VtxDataList() {
  while (m_head) RmHead();
}

IdxVert* VtxDataList::Locate(const IdxVert& v) const {
  for (IdxVert* r = m_head; r; r = r->m_next)
    if (*r == v) return r;
  return nullptr;
}

void VtxDataList::Append(IdxVert* v) {
  v->m_next = m_head;
  m_head = v;
}

int VtxDataList::Count() const {
  int n = 0;
  for (IdxVert* r = m_head; r; r = r->m_next) ++n;
  return n;
}

void VtxDataList::RmHead() {
  if (!m_head) return;
  IdxVert* h = m_head;
  m_head = h->m_next;
  delete h;
}
