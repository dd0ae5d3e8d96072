// The list of registered packages; a package's position in it is its package index.
// Reached as CSingleton<GamePackageMgr>::GetInstance().
#pragma once
#include <vector>

class CGamePackage;

// Set when a package (or a texture file) cannot be read; the next frame shows the
// storage-error screen and clears it.
extern int mErrorOnSDCard;

class GamePackageMgr {
 public:
  // The readers that take a new package's tables, called in this order with its index.
  enum Registrar { REG_SPRITES, REG_TEXTURES, REG_OBJECTS, REG_CONFIG, REG_COUNT };
  typedef void (*RegistrarFn)(int packageIndex);

  GamePackageMgr();
  ~GamePackageMgr();

  // Registers the general package ("package_general.bar_001.cnk").
  int Init();
  // Binds and appends the package, then runs the registrars. The bind's error code when
  // it fails (the storage-error flag is then set and nothing is registered).
  int Package_Register(const char* name);
  // The package at the index, or null (after an assertion) outside the list.
  CGamePackage* GetPackage(int index);
  int GetPackageCount() const { return static_cast<int>(m_packages.size()); }
  void SearchAndResgisterDLCPackages();
  // Deletes every package, the last registered first.
  void FreeAllData();

  // Subsystems that read a package's tables install their reader here; a null function
  // leaves that step out.
  void SetRegistrar(Registrar which, RegistrarFn fn);
  RegistrarFn GetRegistrar(Registrar which) const;

 private:
  std::vector<CGamePackage*> m_packages;
  RegistrarFn m_registrars[REG_COUNT];
};
