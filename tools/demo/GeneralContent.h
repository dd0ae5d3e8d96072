// What the demo's general package holds. Steps that bring package data (sprites,
// textures, objects, strings, scenes) fill it with an order below 90; step 90 writes
// the package, giving every lib left empty a well-formed empty table.
#pragma once
#include "content/GeneralPackage.h"

namespace demo {

content::GeneralPackageContent& GeneralContent();

}  // namespace demo
