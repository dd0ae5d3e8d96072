/*
 * Reads a run of elements in one of two layouts, integers or strings, as the kind byte selects.
 */
#include "Menu/Item.h"

Item::Item(int* values, int* second, char kind, unsigned char* used, int count)
    : m_count(count), m_elements(values), m_kind(kind), m_used(used), m_second(second) {}

Item::Item(char** strings, char kind, int count) : m_count(count), m_elements(strings), m_kind(kind) {}

Item::~Item() = default;

void* Item::getElementAt(int i) {
  if (!m_elements || i < 0 || i >= m_count) return nullptr;
  if (m_kind) return static_cast<int*>(m_elements) + i;
  // The string pointer itself, not the address of its slot as for integers.
  return static_cast<char**>(m_elements)[i];
}

int Item::getNumUsedElements() {
  int n = 0;
  if (m_kind) {
    if (!m_used) return 0;
    for (int i = 0; i < m_count; ++i) n += m_used[i] != 0;
    return n;
  }
  // Stops at the first gap: "a", "", "b" count 1, while flags 1, 0, 1 count 2.
  char** strings = static_cast<char**>(m_elements);
  if (!strings) return 0;
  while (n < m_count && strings[n] && strings[n][0] != 0) ++n;
  return n;
}
