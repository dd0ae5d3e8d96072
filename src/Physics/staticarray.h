// A fixed-size owned array whose index accessor logs an index out of range.
#pragma once

#include <new>
#include <type_traits>

#include "Assert.h"

template <class T>
class StaticArray {
 public:
  StaticArray() = default;
  ~StaticArray() { Free(); }
  StaticArray(const StaticArray&) = delete;
  StaticArray& operator=(const StaticArray&) = delete;

  // n default elements (the old ones are freed); false when they cannot be had.
  bool Init(int n) {
    Free();
    if (n <= 0) return true;
    m_data = new (std::nothrow) T[n]();
    if (!m_data) return false;
    m_size = n;
    return true;
  }
  void Free() {
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
  }
  int Size() const { return m_size; }

  // Out of range: logged, then element 0 (a default element for an empty array).
  T& operator[](int i) { return m_data && DebugBounds(i) ? m_data[i] : Fallback(); }
  const T& operator[](int i) const { return const_cast<StaticArray*>(this)->operator[](i); }

  bool DebugBounds(int i) const {
    if (i < 0 || i >= m_size) {
      AssertFailed("src/Physics/staticarray.h", "DebugBounds", 13);
      return false;
    }
    return true;
  }

 private:
  T& Fallback() {
    if (m_data) return m_data[0];
    static T empty;
    // Whatever a caller left in it is cleared (types that cannot be assigned stay as built).
    if constexpr (std::is_copy_assignable_v<T>) empty = T();
    return empty;
  }

  T* m_data = nullptr;
  int m_size = 0;
};
