/*
 * Links scene objects into a list by their own next pointers, at either end, at a position or by
 * camera distance. The list allocates and frees nothing, and an object can be in one such list at
 * a time, since inserting overwrites its next pointer. Head and tail are both null or both set.
 */
#include "Scene/ObjectList.h"

#include "Scene/StaticSceneObject.h"

void ObjectList::InsertObjectAtListEnd(StaticSceneObject* o) {
  if (!o) return;
  o->m_next = nullptr;
  if (!m_head) {
    m_head = m_tail = o;
    return;
  }
  m_tail->m_next = o;
  m_tail = o;
}

void ObjectList::InsertObjectAtListStart(StaticSceneObject* o) {
  if (!o) return;
  o->m_next = m_head;
  if (!m_head) m_tail = o;
  m_head = o;
}

void ObjectList::InsertObjectInListOnPosition(StaticSceneObject* o, int position) {
  if (!o) return;
  if (position >= m_size || !m_head) {
    InsertObjectAtListEnd(o);
    return;
  }
  StaticSceneObject* at = m_head;
  for (int i = 0; i < position - 1 && at->m_next; ++i) at = at->m_next;
  o->m_next = at->m_next;
  at->m_next = o;
  // Inserting after the last element makes o the new tail; otherwise a later append would cut it
  // off.
  if (m_tail == at) m_tail = o;
}

// Expects a list already sorted in the same direction. Ascending, a 9 put into 4, 9, 16 lands just
// before the 16.
void ObjectList::InsertObjectWithSort(StaticSceneObject* o, bool ascending) {
  if (!o) return;
  if (!m_head) {
    InsertObjectAtListStart(o);
    return;
  }
  StaticSceneObject* prev = nullptr;
  for (StaticSceneObject* at = m_head; at; prev = at, at = at->m_next) {
    const bool stop = ascending ? at->m_camDist2 > o->m_camDist2 : at->m_camDist2 < o->m_camDist2;
    if (!stop) continue;
    o->m_next = at;
    if (prev)
      prev->m_next = o;
    else
      m_head = o;
    return;
  }
  InsertObjectAtListEnd(o);
}
