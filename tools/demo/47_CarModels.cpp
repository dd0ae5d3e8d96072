// The drawable cars in the general package: a model of the racers' layout for every car
// of the car table (10 to 38, the motorbike among them), three police models and the road
// blocks' 42, three traffic models, the driver 79, the riders 70 and 71 and the siren 290;
// the cars' base, garage and paint textures, the decals, the strobe and siren pictures, and
// lib 14 with one race and one garage colour mask a car model.
#include <cstdint>
#include <vector>

#include "DemoCarModels.h"
#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include "content/AnimModelFile.h"
#include "content/CarModel.h"
#include "content/ColourMaskFile.h"
#include "content/TextureStream.h"

namespace {

void AddPicture(int id, const content::CarPicture& p) {
  demo::GeneralTextures().push_back({static_cast<uint16_t>(id),
                                     content::TextureStreamRGBA8(static_cast<uint16_t>(p.width),
                                                                 static_cast<uint16_t>(p.height), p.rgba)});
}

void AddModel(int id, const content::AnimModel& m) {
  demo::GeneralModels()[static_cast<uint16_t>(id)] = content::WriteAnimModel(m);
}

// A police or traffic car: fixed paint, the same parts and reflection pictures.
void AddFixedCar(int model, content::CarShape shape, content::CarLayout layout, uint32_t body, uint32_t lower) {
  shape.texBase = 20000 + 10 * model;
  AddModel(model, content::BuildCarModel(shape, layout));
  AddPicture(shape.texBase, content::FixedPaintPicture(body, lower, layout == content::CarLayout::Police));
  AddPicture(shape.texBase + 1, content::CarReflectionPicture());
  AddPicture(shape.texBase + 2, content::CarPartsPicture(0xFF202020));
}

}  // namespace

KV_DEMO_STEP(47, "car models") {
  (void)ctx;
  std::vector<content::ColourMask> race, garage;
  const int lastModel = demo::kDemoFirstCarModel + demo::kDemoBaseCars - 1;
  // Models below the first car have no mask of their own: the smallest one stands in.
  const content::ColourMask none = content::MaskWithMips(1, {0});
  for (int model = 1; model <= lastModel; ++model) {
    const int row = model - demo::kDemoFirstCarModel;
    if (row < 0) {
      race.push_back(none);
      garage.push_back(none);
      continue;
    }
    const content::CarShape shape = demo::DemoCarShape(row);
    AddModel(model, content::BuildCarModel(shape, content::CarLayout::Racer));
    AddPicture(shape.texBase, content::CarPaintPicture(shape, false));
    AddPicture(shape.texBase + 1, content::CarReflectionPicture());
    AddPicture(shape.texBase + 2, content::CarPartsPicture(0xFF202020 + 0x000008 * static_cast<uint32_t>(row % 4)));
    AddPicture(50000 + 10 * model, content::CarPaintPicture(shape, true));
    race.push_back(content::CarPaintMask(shape, false));
    garage.push_back(content::CarPaintMask(shape, true));
  }
  demo::GeneralContent().libs[14] = content::WriteColourMaskFile(race, garage);

  // Police: saloon, high roof, hatchback (and an estate for the road blocks); traffic: van,
  // hatchback, lorry with its box.
  content::CarShape saloon = demo::DemoCarShape(0), tall = demo::DemoCarShape(4), hatch = demo::DemoCarShape(2);
  saloon.spoiler = tall.spoiler = hatch.spoiler = false;
  AddFixedCar(demo::kDemoPoliceModels[0], saloon, content::CarLayout::Police, 0xFFF0F0F0, 0xFF151515);
  AddFixedCar(demo::kDemoPoliceModels[1], tall, content::CarLayout::Police, 0xFFF0F0F0, 0xFF151515);
  AddFixedCar(demo::kDemoPoliceModels[2], hatch, content::CarLayout::Police, 0xFF151515, 0xFFF0F0F0);
  // The road blocks' second group: an estate in the force's dark blue.
  content::CarShape estate = demo::DemoCarShape(3);
  estate.spoiler = false;
  AddFixedCar(demo::kDemoRoadBlockModels[1], estate, content::CarLayout::Police, 0xFF1E2A5A, 0xFFF0F0F0);
  content::CarShape van = demo::DemoCarShape(4), small = demo::DemoCarShape(7), lorry = demo::DemoCarShape(3);
  van.spoiler = small.spoiler = false;
  van.roofHeight += 20;
  lorry.length = 380;
  lorry.spoiler = true;  // the load box
  AddFixedCar(demo::kDemoTrafficModels[0], van, content::CarLayout::Traffic, 0xFFD8D0B0, 0xFF8A8060);
  AddFixedCar(demo::kDemoTrafficModels[1], small, content::CarLayout::Traffic, 0xFF3C78B4, 0xFF2A5580);
  AddFixedCar(demo::kDemoTrafficModels[2], lorry, content::CarLayout::Traffic, 0xFFB43C28, 0xFF6C6C6C);

  AddModel(79, content::BuildDriverModel(demo::kDemoFigureTexture));
  AddModel(70, content::BuildRiderModel(demo::kDemoFigureTexture));
  AddModel(71, content::BuildRiderModel(demo::kDemoFigureTexture));
  AddModel(290, content::BuildSirenModel(22200));
  AddPicture(demo::kDemoFigureTexture, content::FigurePicture());
  AddPicture(22200, content::SirenPicture());

  // The strobes (red, blue) and the siren's flash; the texture every car load refreshes.
  AddPicture(22019, content::FlarePicture(0xFFFF2020));
  AddPicture(22020, content::FlarePicture(0xFF3050FF));
  AddPicture(21000, content::FlarePicture(0xFFFFFFFF));
  // Decals 0-3 and the paint slots (their pictures are swapped for the cars' own).
  for (int d = 0; d < demo::kDemoDecals; ++d) AddPicture(24000 + d, content::DecalPicture(d));
  for (int i = 0; i < 3 * demo::kDemoPaintSlots; ++i) AddPicture(40000 + i, content::FlarePicture(0xFF808080));
  return true;
}
