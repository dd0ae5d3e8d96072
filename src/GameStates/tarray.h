// Growable array of values (usually pointers): data, capacity, count. Callers reserve its
// size up front; an append to a full array grows it to count + count/2 + 1 slots.
// The index operator is checked: a bad index logs the assertion line and hands back a
// scratch default element, so nothing outside the array is ever read or written.
#pragma once

#include <new>

#include "Assert.h"

template <class T>
class TIArray {
 public:
  TIArray() = default;
  ~TIArray() { Free(); }
  TIArray(const TIArray&) = delete;
  TIArray& operator=(const TIArray&) = delete;

  int Count() const { return m_count; }
  int Capacity() const { return m_capacity; }
  bool IsAllocated() const { return m_data != nullptr; }
  T* Data() { return m_data; }
  const T* Data() const { return m_data; }

  T& operator[](int i) {
    if (i < 0 || i >= m_count) {
      GAME_ASSERT_AT(false, "operator[]", 106);
      m_outOfRange = T();
      return m_outOfRange;
    }
    return m_data[i];
  }
  const T& operator[](int i) const { return const_cast<TIArray*>(this)->operator[](i); }

  // Makes room for at least n elements, keeping the elements. False when memory runs out
  // (the array is then unchanged).
  bool Reserve(int n) {
    if (n <= m_capacity) return true;
    T* data = new (std::nothrow) T[n]();
    if (!data) return false;
    for (int i = 0; i < m_count; ++i) data[i] = m_data[i];
    delete[] m_data;
    m_data = data;
    m_capacity = n;
    return true;
  }

  // Appends at the end, growing a full array. False when memory runs out.
  bool Append(const T& value) {
    if (m_count >= m_capacity) {
      const int grown = m_count + m_count / 2 + 1;
      if (grown <= m_count || !Reserve(grown)) return false;
    }
    m_data[m_count++] = value;
    return true;
  }

  // Removes element i, moving the later ones down (order kept). False for a bad index.
  bool RemoveAt(int i) {
    if (i < 0 || i >= m_count) return false;
    for (int k = i; k + 1 < m_count; ++k) m_data[k] = m_data[k + 1];
    --m_count;
    m_data[m_count] = T();
    return true;
  }

  // Forgets the elements; the storage stays.
  void Clear() { m_count = 0; }

  // Releases the storage: count and capacity 0.
  void Free() {
    delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
    m_count = 0;
  }

 private:
  T* m_data = nullptr;
  int m_capacity = 0;
  int m_count = 0;
  T m_outOfRange{};
};
