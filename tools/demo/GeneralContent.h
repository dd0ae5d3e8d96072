// What the demo's general package holds. Steps that bring package data (sprites,
// textures, objects, strings, scenes) fill it with an order below 90; step 90 writes
// the package, giving every lib left empty a well-formed empty table.
#pragma once
#include <map>

#include "content/GeneralPackage.h"
#include "content/TextureTable.h"

namespace demo {

content::GeneralPackageContent& GeneralContent();

// Sprite files by sprite number and texture streams by texture id (sprite n uses texture
// n + 1); step 90 writes them as lib 7 and lib 8 unless a step filled those libs itself.
// Sprite numbers no step brings are empty entries.
std::map<int, std::vector<uint8_t>>& GeneralSprites();
std::vector<content::TextureTableEntry>& GeneralTextures();

}  // namespace demo
