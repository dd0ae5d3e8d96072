// A scene object placed by the level. (First form: the fields the render groups read and
// write, and the object's own drawing.)
#pragma once
#include <cstdint>

#include "Scene/SceneObject.h"

struct gxRenderItem;

class StaticSceneObject : public SceneObject {
 public:
  // Render kinds.
  enum { KIND_ROAD = 1, KIND_REFLECTION_ADD = 2, KIND_REFLECTION_BLEND = 3, KIND_ANIM_MTX = 4 };

  StaticSceneObject(int modelId, int sceneId);
  ~StaticSceneObject() override;

  // Takes model `id` of the package (kept in the ids and m_package), loading it first when
  // needed, and makes its player, animation 0 looping at 100 %: 0, -101 without a model,
  // -105 when no player can be made.
  virtual int Load(int id, int package);
  // Sets the visible flag and the squared camera distance; 1 when in view.
  int IsVisible();

  // Draws the object by itself with its own transform, whatever its visible flag says.
  // Drawing a model comes with the model players; nothing is drawn yet.
  virtual void Render(unsigned int flags);

  uint8_t m_renderKind;
  // Index in the level's static object list; -1 for objects made otherwise, which the
  // render groups never draw.
  int m_sceneIndex;
  uint8_t m_visible;
  float m_camDist2;
  // View x world, set by the visibility test.
  CMatrix m_modelView;
  float m_boundingRadius;
  // Model id (low half) and id within the scene (high half).
  uint32_t m_ids;
  // The transparent item of an object that draws itself, owned; null when none.
  gxRenderItem* m_renderItem;
  // Package of the model Load took.
  int m_package = 0;
};
