// The race camera on the race harness: a real CGameCamera in the harness's recording
// scene, the drawing layer's device (its render camera and field of view are plain values,
// no GL context needed) and the player's car standing on a section of the road (the demo
// loop unless a road is given), its display position kept at its physics position as the
// cars' display step would. (Header-only.)
#pragma once
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "support/RaceHarness.h"

namespace kvtest {

class CameraHarness {
 public:
  static constexpr int kStartSection = 10;

  explicit CameraHarness(const content::TrackRoad* road = nullptr, Game* (*makeGame)() = nullptr)
      : h(road, makeGame) {
    if (!h.Ready()) return;
    CSingleton<CGameSettings>::GetInstance()->SetIngameCameraView(5);
    camera = new CGameCamera;
    h.scene()->m_camera = camera;
    // The Game deletes the device with itself.
    g_pLib3D = new Lib3D;
    car = h.AddRacer(0, kStartSection);
    car->ComputeExtend();
    car->m_displayPosInt = car->m_pos;
  }
  ~CameraHarness() {
    if (h.Ready()) h.scene()->m_camera = h.camera();
    delete camera;
  }
  CameraHarness(const CameraHarness&) = delete;
  CameraHarness& operator=(const CameraHarness&) = delete;

  bool Ready() const { return h.Ready() && car; }
  const RoadStruct* road() const { return h.road(); }

  // One camera update with the player's car (a logic step's unless perFrame).
  void Update(int request = 0, bool perFrame = false) { camera->Update(perFrame, road(), car, request, 0, 0, 0); }
  void Updates(int n) {
    for (int i = 0; i < n; ++i) Update();
  }
  // The car moved to a section, its display position with it.
  void PlaceCar(int section, int side = 0) {
    h.Place(*car, section, side);
    car->m_displayPosInt = car->m_pos;
  }
  // The car moved by d along its heading.
  void Advance(int d) {
    car->m_pos = car->m_pos + Vector4s((car->m_forward.x * d) >> 12, 0, (car->m_forward.z * d) >> 12);
    car->m_displayPosInt = car->m_pos;
  }

  RaceHarness h;
  CGameCamera* camera = nullptr;
  CCar* car = nullptr;
};

}  // namespace kvtest
