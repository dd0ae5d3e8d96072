#include "DemoCutscenes.h"

#include <cmath>

#include "DemoRoad.h"

namespace demo {
namespace {

struct Point {
  float x, y, z;  // drawing coordinates: (-x, z, y) of the road's physics point
};

Point CentreOf(const content::TrackSection& s, float lift) {
  const content::TrackPoint& c = s.points[4];
  return {-static_cast<float>(c.x), static_cast<float>(c.z), static_cast<float>(c.y) + lift};
}

Point Mix(const Point& a, const Point& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Smooth start and stop.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

std::vector<content::Cutscene> DemoCutscenes() {
  const content::TrackRoad road = CityLoop();
  const auto& main = road.main;
  const int n = static_cast<int>(main.size());
  const float m = content::kUnitsPerMetre;
  content::Cutscene intro;
  intro.id = kIntroCutscene;
  intro.frames = kIntroFrames;
  // The car rolls the last 20 m onto its place on the grid, its head lights on.
  const Point carFrom = CentreOf(main[n - 3], 0), carTo = CentreOf(main[0], 0);
  const float yaw = std::atan2(carTo.y - carFrom.y, carTo.x - carFrom.x);
  // From high above the road ahead, down to just behind the car.
  const Point camFrom = CentreOf(main[14], 30 * m), camTo = CentreOf(main[n - 4], 3 * m);
  for (int f = 0; f < kIntroFrames; ++f) {
    const float t = Ease(static_cast<float>(f) / (kIntroFrames - 1));
    content::CameraKey cam;
    const Point eye = Mix(camFrom, camTo, t);
    const Point car = Mix(carFrom, carTo, std::fmin(1.0f, t * 1.4f));
    cam.position[0] = eye.x, cam.position[1] = eye.y, cam.position[2] = eye.z;
    cam.lookAt[0] = car.x, cam.lookAt[1] = car.y, cam.lookAt[2] = car.z + 1 * m;
    intro.camera.push_back(cam);
    content::CarKey key;
    key.position[0] = car.x, key.position[1] = car.y, key.position[2] = car.z;
    // Stored as the inverse turn about the vertical.
    key.rotation[2] = -std::sin(yaw / 2);
    key.rotation[3] = std::cos(yaw / 2);
    key.steering = 0;
    intro.cars[0].push_back(key);
  }
  intro.actions = {
      {0, 1, kIntroFadeSteps, 0},   // out of black over 25 steps
      {0, 7, 1, 0},                 // head lights on
      {0, 6, 1, 0},                 // the camera looks at the car
      {kIntroShakeFrame, 3, 8, 400},  // a shake as the camera comes down
      {kIntroFrames - 10, 6, 0, 0},  // the camera's own target again
  };
  return {intro};
}

}  // namespace demo
