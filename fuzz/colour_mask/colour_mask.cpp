// Lib 14 of a package, the cars' colour masks: read through the package's reader for
// control-chosen models, in the race or the garage half, into the loader's 87,384-byte
// buffer. A mask taken must be a power-of-two side up to 256 whose count covers its mip
// chain and fits the buffer; the buffer's bytes past the count stay untouched.
#include <cstring>
#include <vector>

#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Scene/CarColourMask.h"
#include "Scene/CarSceneObject.h"
#include "content/ColourMaskFile.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kBuffer = CarSceneObject::kMaskBufferSize;
constexpr uint8_t kGuard = 0xA5;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const kvfuzz::PackageAround around(14, in.File(), in.FileSize());
  CGamePackage* package = around.package();
  std::vector<uint8_t> buffer(kBuffer + 16, kGuard);
  for (int read = 0; read < 4 && !in.Exhausted() && package; ++read) {
    const int64_t libSize = package->GetMainPackage().GetLibSize(14);
    LZMAFile* file = libSize >= 2 ? package->GetLZMAFile(14) : nullptr;
    if (!file) break;
    const int model = in.Range(-2, 80);
    const CarColourMask m = ReadCarColourMask(file, libSize, model, in.Bool(), buffer.data(), kBuffer);
    package->CloseLZMA(14);
    for (int i = kBuffer; i < kBuffer + 16; ++i)
      if (buffer[static_cast<size_t>(i)] != kGuard) Fail("byte %d past the buffer written", i);
    if (!m.ok) continue;
    if (m.side < 1 || m.side > 256 || (m.side & (m.side - 1))) Fail("side %d taken", m.side);
    if (m.bytes < CarMaskChainBytes(m.side) || m.bytes > kBuffer) Fail("count %d for side %d taken", m.bytes, m.side);
  }
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  return 0;
}

std::vector<uint8_t> Lib(int cars, int side, int countOverride) {
  std::vector<content::ColourMask> race, garage;
  for (int c = 0; c < cars; ++c) {
    content::ColourMask m = content::MaskWithMips(side, std::vector<uint8_t>(static_cast<size_t>(side) * side, 0x55));
    m.countOverride = c == 0 ? countOverride : -1;
    race.push_back(m);
    garage.push_back(content::MaskWithMips(side, std::vector<uint8_t>(static_cast<size_t>(side) * side, 0xAA)));
  }
  return content::WriteColourMaskFile(race, garage);
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> control = {1, 0, 2, 1, 3, 0, 4, 1};
  out.push_back({"two_cars_64", kvfuzz::MakeInput(Lib(2, 64, -1), control)});
  out.push_back({"one_car_256", kvfuzz::MakeInput(Lib(1, 256, -1), control)});
  out.push_back({"count_past_buffer", kvfuzz::MakeInput(Lib(2, 16, 90000), control)});
  out.push_back({"count_short", kvfuzz::MakeInput(Lib(2, 16, 100), control)});
  out.push_back({"empty", kvfuzz::MakeInput(content::WriteColourMaskFile({}, {}), control)});
}

KV_FUZZ_TARGET("colour_mask", FuzzOne, Seeds);

}  // namespace
