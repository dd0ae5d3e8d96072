// Lib 0 of the general package: six cities with their four events each, a map-offset record
// per city, 29 player cars (the engine-sound kinds in turn), three police cars and
// three traffic cars.
#include "DemoCareer.h"
#include "DemoStep.h"
#include "GeneralContent.h"
#include "RaceSprites.h"
#include "content/PackageConfig.h"

namespace {

constexpr int kCities = demo::kDemoCities;
// The cities' picture sprite (the general package's city pictures); minimaps: RaceSprites.h.
constexpr int kCityPictureSprite = 27;
constexpr int kFirstCityName = 1300;
// Each city's four event types. Only types the race can finish: the circuit (3), the ghost
// run (4) and the free ride (11) have no finish rule, so an event of theirs would never end.
// The first region (cities 0-3) holds every other type, the road-block chase (8) in the
// first city; the first city's third event has no race-type tutorial, as the career
// profile's next event.
constexpr int kEventTypes[kCities][4] = {{1, 2, 12, 8}, {6, 7, 9, 10}, {5, 1, 2, 8},
                                         {9, 10, 6, 7}, {12, 5, 1, 2}, {8, 6, 7, 9}};

content::Lib0Content DemoLib0() {
  content::Lib0Content lib;
  for (int c = 0; c < kCities; ++c) {
    content::Lib0Scene s;
    s.pictureSprite = kCityPictureSprite;
    s.locationMenuIndex = c;
    s.regionStringId = c < 4 ? 1239 : 1238;
    s.nameStringId = kFirstCityName + c;
    s.minimapSprite = demo::kFirstMinimapSprite + c;
    s.bestScore = 0;
    // The first objective is unused; then the race types' targets: skill points (type 6),
    // the time limit in seconds (9), money (10), takedowns (7) and the bust limit (8).
    const int32_t targets[6] = {1000 + 100 * c, 5000, 90, 3000, 3, 2};
    for (int o = 0; o < 6; ++o) s.objectives[o] = targets[o];
    for (int k = 0; k < 4; ++k) s.slots[k] = {kEventTypes[c][k] - 1, 3 - (k % 3), 0};
    lib.scenes.push_back(s);
    // The lightmap's area: every demo city is the city loop (1100 m by 600 m round the
    // origin), covered by 1200 m by 700 m (76,800 by 44,800 units), in tenths.
    lib.mapOffsets.push_back(content::Lib0MapOffsets{768000, 448000, 0, 0});
  }
  for (int i = 0; i < demo::kDemoBaseCars; ++i) {
    content::Lib0PlayerCar car;
    car.model = demo::kDemoFirstCarModel + i;
    // The game reads one more: the car's model is its record's number.
    car.animatedObject = demo::kDemoFirstCarModel + i - 1;
    car.nameStringId = demo::kDemoFirstCarName + i;
    car.carClass = i < 10 ? 1 : 2;
    for (int v = 0; v < 10; ++v) car.values[v] = v;
    car.engineSound = i % 7;
    car.buyPrice = demo::DemoCarPrice(i);
    car.sellValue = car.buyPrice / 2;
    // Type 0 is a motorbike: one of them.
    car.carType = i == 6 ? 0 : 1;
    lib.playerCars.push_back(car);
  }
  lib.policeCars = {{40, 41}, {42, 43}, {44, 45}};
  lib.trafficCars = {{50, 51}, {50, 52}, {50, 53}};
  return lib;
}

}  // namespace

KV_DEMO_STEP(41, "package configuration") {
  (void)ctx;
  demo::GeneralContent().libs[0] = content::WriteLib0(DemoLib0());
  return !demo::GeneralContent().libs[0].empty();
}
