// The drawable cars' animated models and their textures, built from a few numbers of shape
// and paint. Drawing units with z up, the car's front toward -y, the wheels' axles along x.
//
// A racer has 35 meshes, mesh m on pivot m + 1 (pivot 0 the base): 0 body, 1 low-detail
// body, 2-5 wheel hubs, 6-9 wheels (0 and 1 the front pair; 0 and 2 on the -x side), 10 the
// ghost's outline, 11 head-light lenses, 12 and 13 head-light halos, 15 the low-detail
// glass and lights, 17 the lamps, 18 the brake-light halo, 20 details, 21 details a
// motorbike lacks, 24-33 damage parts (24/28 the -x flank, 25/29 the +x flank, 26/30/33 the
// front, 27/31/32 the rear; 24, 25, 32 and 33 carry the decal) and 34 the blob shadow; the
// others are empty. Placeholders: 0 and 1 on the roof, 2-5 under the wheels, 10 and 11
// behind the rear wheels, 12 and 13 the sills, 14 and 15 the exhausts, 16 the driver's
// seat, 17 the roof's middle. Textures base + 0 (paint: hue 300 for the first colour, 200
// for the second), base + 1 (the reflection), base + 2 (glass, lamps, trim and wheels) and
// the decal placeholder 24000.
//
// A police car has 10 meshes (0 body, 1 unused, 2 shadow, 3 light bar and trim, 4 brake
// lights, 5 head lights, 6-9 wheels) and strobe placeholders 0 and 1; a traffic car 11
// (the same, with 1 a load or roof and 10 its windows) and wheel placeholders 0-3.
#pragma once
#include <cstdint>
#include <vector>

#include "content/AnimModelFile.h"
#include "content/ColourMaskFile.h"

namespace content {

struct CarShape {
  float length = 300, width = 176;
  float beltHeight = 82;  // top of the body along the sides
  float noseHeight = 77, tailHeight = 80;
  float roofHeight = 120;
  // Along the length from the front (0) to the back (1): windshield base and top, rear
  // window top and base.
  float windshield = 0.36f, roofFront = 0.5f, roofRear = 0.74f, rearWindow = 0.86f;
  float roofInset = 26;  // the roof narrower than the body on each side
  float wheelbase = 0.58f;  // of the length
  bool spoiler = false;
  bool stripes = false;
  bool sideLine = false;
  bool bike = false;
  int texBase = 20000;  // base + 0, 1, 2
};

enum class CarLayout { Racer, Police, Traffic };

// The wheel radius the drawing spins the wheels by.
constexpr float kCarWheelRadius = 34.6f;

AnimModel BuildCarModel(const CarShape& shape, CarLayout layout);

// Human figures and the siren: the driver (one animation, seated), the rider (animations
// 0-16 leaning and pitching as the drawable car plays them) and the siren light.
AnimModel BuildDriverModel(int16_t texId);
AnimModel BuildRiderModel(int16_t texId);
AnimModel BuildSirenModel(int16_t texId);

// Textures, RGBA8 rows in the order OpenGL takes them (bottom first).
struct CarPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// The paint texture (128 x 128): magenta paint (recoloured by colour 0), cyan stripes and
// lines (colour 1), black sills; the garage form is glossier and adds a pin stripe.
CarPicture CarPaintPicture(const CarShape& shape, bool garage);
// Its mask: 64 x 64 bytes, four texels a byte (two bits each, 1 paint, 2 stripes), mips
// to 1 x 1.
ColourMask CarPaintMask(const CarShape& shape, bool garage);
CarPicture CarReflectionPicture();
CarPicture CarPartsPicture(uint32_t trimArgb);
// A police car's or a traffic car's own paint (no recolouring).
CarPicture FixedPaintPicture(uint32_t bodyArgb, uint32_t lowerArgb, bool police);
// A decal over transparency: 0 none, 1 flames, 2 a number roundel, 3 chequers.
CarPicture DecalPicture(int kind);
// Small textures: a flare (white or tinted radial glow) and the siren's and figures'.
CarPicture FlarePicture(uint32_t argb);
CarPicture FigurePicture();
// The siren light: red on its -x half, blue on its +x half.
CarPicture SirenPicture();

}  // namespace content
