/*
 * Owns the list of registered packages and hands each newly bound one to the installed readers.
 * Registration binds first, appends second and runs the readers last, so a package that fails to
 * bind never gets an index. A reader installed after a package was registered is not run for it,
 * so readers have to be in place before Init.
 */
#include "Packages/GamePackageMgr.h"

#include <android/log.h>

#include <cstdio>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Packages/Package.h"

int mErrorOnSDCard = 0;

GamePackageMgr::GamePackageMgr() {
  for (RegistrarFn& fn : m_registrars) fn = nullptr;
}

GamePackageMgr::~GamePackageMgr() { FreeAllData(); }

int GamePackageMgr::Init() {
  char name[64];
  snprintf(name, sizeof name, "%s001%s", IFileReadI::kChunkPrefix, IFileReadI::kChunkSuffix);
  return Package_Register(name);
}

int GamePackageMgr::Package_Register(const char* name) {
  CGamePackage* package = new (std::nothrow) CGamePackage();
  if (!package) {
    mErrorOnSDCard = 1;
    return -1;
  }
  const int result = package->Bind(name);
  if (result < 0) {
    __android_log_print(ANDROID_LOG_ERROR, "GamePackageMgr", "package %s cannot be bound (%d)", name ? name : "",
                        result);
    mErrorOnSDCard = 1;
    delete package;
    return result;
  }
  m_packages.push_back(package);
  // The append has to come before the registrars run, so that GetPackage already answers for the
  // index they receive. The first package gets 0. The caller gets the bind result, not this index.
  const int index = static_cast<int>(m_packages.size()) - 1;
  for (RegistrarFn fn : m_registrars)
    if (fn) fn(index);
  return result;
}

CGamePackage* GamePackageMgr::GetPackage(int index) {
  if (index < 0 || index >= GetPackageCount()) {
    GAME_ASSERT_AT(false, "GetPackage", 111);
    return nullptr;
  }
  return m_packages[index];
}

void GamePackageMgr::SearchAndResgisterDLCPackages() {
  GAME_ASSERT_AT(!(m_packages.empty()), "SearchAndResgisterDLCPackages", 64);
}

void GamePackageMgr::FreeAllData() {
  while (!m_packages.empty()) {
    delete m_packages.back();
    m_packages.pop_back();
  }
}

void GamePackageMgr::SetRegistrar(Registrar which, RegistrarFn fn) {
  if (which >= 0 && which < REG_COUNT) m_registrars[which] = fn;
}

GamePackageMgr::RegistrarFn GamePackageMgr::GetRegistrar(Registrar which) const {
  return which >= 0 && which < REG_COUNT ? m_registrars[which] : nullptr;
}
