#include "Lib3D/TexturesLibrary.h"

TexturesLibrary* g_pTexLib = nullptr;

// Not built yet: the texture packs.
TexturesLibrary::TexturesLibrary() {}
TexturesLibrary::~TexturesLibrary() {}
