// A small generic list entry of the menu layer: a run of integers (with per-element used
// flags and a second run of values) or a run of 8-bit strings. Nothing creates one.
#pragma once

class Item {
 public:
  // Integers, their second values, the kind, the used flags (may be null) and the count.
  Item(int* values, int* second, char kind, unsigned char* used, int count);
  // Strings, the kind and the count.
  Item(char** strings, char kind, int count);
  virtual ~Item();

  // The address of the i-th integer when the kind byte is set, else the i-th string; null
  // outside the run.
  void* getElementAt(int i);
  // Kind set: the used flags that are set among the first count; otherwise the leading
  // strings that are not empty, up to the first empty one.
  int getNumUsedElements();

  int m_count = 0;
  int m_zero = 0;
  void* m_elements = nullptr;
  char m_kind = 0;
  unsigned char* m_used = nullptr;
  int* m_second = nullptr;
};
