// Two arrays seen as one list: the first array's elements, then the second's (the racers,
// then the police cars). The arrays stay their owner's.
#pragma once

#include "Assert.h"

template <class T>
class CMultiArray {
 public:
  CMultiArray() = default;
  CMultiArray(T* first, int firstCount, T* second, int secondCount) { Set(first, firstCount, second, secondCount); }

  void Set(T* first, int firstCount, T* second, int secondCount) {
    m_first = first;
    m_firstCount = first && firstCount > 0 ? firstCount : 0;
    m_second = second;
    m_secondCount = second && secondCount > 0 ? secondCount : 0;
  }
  int Count() const { return m_firstCount + m_secondCount; }
  int FirstCount() const { return m_firstCount; }
  // Out of range: logged, then a null element.
  T& operator[](int i) {
    if (i >= 0 && i < m_firstCount) return m_first[i];
    if (i >= m_firstCount && i < Count()) return m_second[i - m_firstCount];
    AssertFailed("src/Physics/CMultiArray.h", "operator[]", 25);
    static T none;
    none = T();
    return none;
  }
  // Calls f with each element from place `from` on, in the list's order, without the index
  // checks of the operator.
  template <class F>
  void ForEachFrom(int from, F&& f) {
    for (int i = from < 0 ? 0 : from; i < m_firstCount; ++i) f(m_first[i]);
    for (int i = from > m_firstCount ? from - m_firstCount : 0; i < m_secondCount; ++i) f(m_second[i]);
  }
  // The last place of an element in the list, -1 when absent.
  int LastIndexOf(const T& value) const {
    for (int i = m_secondCount - 1; i >= 0; --i)
      if (m_second[i] == value) return m_firstCount + i;
    for (int i = m_firstCount - 1; i >= 0; --i)
      if (m_first[i] == value) return i;
    return -1;
  }
  // The place of an element in the list, -1 when absent.
  int IndexOf(const T& value) const {
    for (int i = 0; i < m_firstCount; ++i)
      if (m_first[i] == value) return i;
    for (int i = 0; i < m_secondCount; ++i)
      if (m_second[i] == value) return m_firstCount + i;
    return -1;
  }

 private:
  T* m_first = nullptr;
  int m_firstCount = 0;
  T* m_second = nullptr;
  int m_secondCount = 0;
};
