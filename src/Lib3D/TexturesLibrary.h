// Textures of the registered packages by id. (First form.)
#pragma once

class TexturesLibrary {
 public:
  TexturesLibrary();
  ~TexturesLibrary();
};

extern TexturesLibrary* g_pTexLib;
