// A drawable object of the race world: an identity key, the per-object attributes read from
// the level's attribute text (lines of key = value), and the camera-space matrix the culling
// builds each frame.
#pragma once
#include <cstdint>

#include "Scene/CGameObject.h"

class Texture;
struct gxRenderItem;

struct ObjAttributes {
  static constexpr int kMaxIds = 5;

  ObjAttributes() = default;
  ObjAttributes(const ObjAttributes&) = default;
  // Takes everything but the billboard, crash-on-landing and ramp flags, which stay.
  ObjAttributes& operator=(const ObjAttributes& o);

  int m_particleCount = 0;
  int m_particles[kMaxIds] = {};  // particle effect ids
  int m_soundCount = 0;
  int m_sounds[kMaxIds] = {};  // sound ids, 0 to the sound count - 1
  uint8_t m_destroyable = 0;   // the player's car knocks it over
  uint8_t m_invisible = 0;
  uint8_t m_jumpObject = 0;       // a car driving into it jumps at m_jumpAngle
  uint8_t m_staticCollision = 0;  // it gets a static collision box
  uint8_t m_billboard = 0;        // drawn facing the camera
  int m_jumpAngle = 0;            // 2048 a turn
  uint8_t m_ignoreInFlight = 0;   // cars in the air pass through its box
  uint8_t m_crashOnLanding = 0;   // stored only
  uint8_t m_ramp = 0;             // its box is a ramp; no key sets it
};

class SceneObject : public CGameObject {
 public:
  // Bytes a line and a key may take, their end included.
  static constexpr int kLineSize = 256;
  static constexpr int kKeySize = 100;

  // Key = the model id's low 16 bits, the object index's low 12 bits above them.
  SceneObject(int modelId, int index);
  ~SceneObject() override;

  void Update() override;
  virtual int Load(int id, int package) = 0;
  virtual void Render(unsigned int flags) = 0;
  virtual int SetAnim(int anim, bool loop, int speed) = 0;
  virtual int GetNumAnims() { return 0; }
  virtual int GetCrtAnim() { return 0; }

  // Applies an attribute text: lines split at line feeds, each cut to 255 bytes.
  void ParseObjectAttributes(char* text);
  // key = what stands before the first "=" (empty without one, cut to 99 bytes), value =
  // what follows it; both trimmed. key takes kKeySize bytes, value kLineSize.
  void ParseLineAttribute(char* line, char* key, char* value);
  // One attribute from its trimmed key and value; unknown keys change nothing.
  void InitAttribute(char* key, char* value);

  uint32_t m_ids;  // the key
  ObjAttributes m_attributes;
  int m_sceneIndex;  // the object index; -1 for objects the render groups never draw
  // Made for transparent animated models; nothing reads it. Owned.
  gxRenderItem* m_renderItem = nullptr;
  // Camera matrix x object matrix, rebuilt by the culling.
  CMatrix m_modelView;
};
