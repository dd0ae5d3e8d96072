// A car's collision vertices: shared reference-counted arrays of vectors and the mesh
// that holds them. (The databases that would share equal arrays between meshes are not
// built: nothing switches them on, so every mesh keeps its own arrays.)
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Physics/Vector4s.h"
#include "Physics/staticarray.h"

// Three signed 16-bit values.
struct AnimVector3 {
  int16_t x = 0, y = 0, z = 0;
};

// Elements shared by copies; the last release frees them and leaves the array empty.
// Drops one reference of a shared count: true, with the count freed, when it was the last
// (false for none). Out of line, so a copy's release never looks to the compiler like a
// use of freed memory by the copies left.
bool DropSharedReference(int16_t* count);

template <class T>
class SharedArray {
 public:
  SharedArray() = default;
  SharedArray(const SharedArray& o) { Share(o); }
  SharedArray& operator=(const SharedArray& o) {
    if (this != &o) {
      SharedArray keep(o);
      Release();
      Share(keep);
    }
    return *this;
  }
  ~SharedArray() { Release(); }

  // n zeroed elements of its own (n up to 65535); false when they cannot be had.
  bool Allocate(int n) {
    Release();
    if (n <= 0 || n > 0xFFFF) return n == 0;
    m_elements = new (std::nothrow) T[n]();
    m_refCount = new (std::nothrow) int16_t(1);
    if (!m_elements || !m_refCount) {
      delete[] m_elements;
      delete m_refCount;
      m_elements = nullptr;
      m_refCount = nullptr;
      return false;
    }
    m_count = static_cast<uint16_t>(n);
    return true;
  }
  void Release() {
    if (DropSharedReference(m_refCount)) delete[] m_elements;
    m_refCount = nullptr;
    m_count = 0;
    m_elements = nullptr;
  }

  int Count() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  int RefCount() const { return m_refCount ? *m_refCount : 0; }
  const T* Elements() const { return m_elements; }
  T* Elements() { return m_elements; }

  // Out of range: logged, then element 0 (a zero element for an empty array).
  T& operator[](int i) {
    if (i < 0 || i >= m_count) {
      AssertFailed("src/Physics/CMesh.h", "operator[]", 54);
      if (m_count > 0) return m_elements[0];
      static T zero;
      zero = T();
      return zero;
    }
    return m_elements[i];
  }
  const T& operator[](int i) const { return const_cast<SharedArray*>(this)->operator[](i); }

 private:
  void Share(const SharedArray& o) {
    m_refCount = o.m_refCount;
    m_count = o.m_count;
    m_elements = o.m_elements;
    if (m_refCount) ++*m_refCount;
  }

  int16_t* m_refCount = nullptr;
  uint16_t m_count = 0;
  T* m_elements = nullptr;
};

using Vector4sArray = SharedArray<Vector4s>;
using AnimVector3Array = SharedArray<AnimVector3>;

class CMesh {
 public:
  CMesh() = default;
  virtual ~CMesh();
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  // Releases the current vertices and shares `array`.
  void SetVertices(const Vector4sArray& array);
  void DestroyVertices();

  Vector4sArray m_vertices;
  StaticArray<AnimVector3Array> m_animated;
};
