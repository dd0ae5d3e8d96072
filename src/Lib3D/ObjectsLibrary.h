// Models of the registered packages by model id. (First form.)
#pragma once

class ObjectsLibrary {
 public:
  ObjectsLibrary();
  ~ObjectsLibrary();
};

extern ObjectsLibrary* g_pObjLib;
