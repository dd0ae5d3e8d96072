// A singly linked list of scene objects chained through each object's own next pointer:
// the draw lists of the frame. The size is kept by its owner; only the positional insert
// reads it.
#pragma once

class StaticSceneObject;

class ObjectList {
 public:
  void InsertObjectAtListEnd(StaticSceneObject* o);
  void InsertObjectAtListStart(StaticSceneObject* o);
  // After element position - 1 (after the head for 0 and 1); at the end from the size on.
  void InsertObjectInListOnPosition(StaticSceneObject* o, int position);
  // Before the first element farther (ascending) or nearer (descending) from the camera;
  // equal distances keep o after the elements already there.
  void InsertObjectWithSort(StaticSceneObject* o, bool ascending);
  void Clear() { m_head = m_tail = nullptr; }

  StaticSceneObject* m_head = nullptr;
  StaticSceneObject* m_tail = nullptr;
  int m_size = 0;
};
