#include "Lib3D/ObjectsLibrary.h"

ObjectsLibrary* g_pObjLib = nullptr;

// Not built yet: the object tables.
ObjectsLibrary::ObjectsLibrary() {}
ObjectsLibrary::~ObjectsLibrary() {}
