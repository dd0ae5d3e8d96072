// Records of the distinct vertices while a display-list model builds its vertex array: one
// IdxVert for each combination of attribute indices met in the lists, kept in buckets
// (VtxDataList) keyed by position index.
#pragma once
#include <cstdint>

class IdxVert {
 public:
  enum { kBones = 30 };
  static constexpr float kWeightTolerance = 0.001f;

  IdxVert();
  // Same indices, and every bone weight within the tolerance.
  bool operator==(const IdxVert& o) const;
  bool operator!=(const IdxVert& o) const { return !(*this == o); }

  uint16_t m_pos;
  uint16_t m_tex[8];
  uint16_t m_clr;
  uint16_t m_nrm;
  uint16_t m_bin;
  uint16_t m_tan;
  uint8_t m_pnmtx;
  uint8_t m_bones[kBones];
  float m_weights[kBones];
  int m_number;  // in the built vertex array; -1 until given
  IdxVert* m_next;
};

// A singly linked list of owned records, newest first.
class VtxDataList {
 public:
  VtxDataList() : m_head(nullptr) {}
  ~VtxDataList();
  VtxDataList(const VtxDataList&) = delete;
  VtxDataList& operator=(const VtxDataList&) = delete;

  // The first record equal to v, or null.
  IdxVert* Locate(const IdxVert& v) const;
  // Takes ownership; the record becomes the head.
  void Append(IdxVert* v);
  int Count() const;
  // Unlinks and deletes the head (nothing when empty).
  void RmHead();

  IdxVert* m_head;
};

// Three vertex numbers of a face.
struct IdxFace {
  IdxFace() : m_idx{0, 0, 0} {}
  uint16_t m_idx[3];
};
