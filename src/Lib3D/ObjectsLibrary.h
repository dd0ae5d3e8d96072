// The models of every registered package by model id (lib 5), each loaded on first use
// through the model factory and shared by everything that draws it. One table per package,
// in registration order, so that a table is found by its package index.
//
// Lib 5: a signed 16-bit count N, N entries of (u32 offset from the end of the index,
// 16-bit id), then the items; entry N - 1 only closes item N - 2, so a table has N - 1
// slots. Ids ascend as unsigned 16-bit values.
#pragma once
#include <cstdint>
#include <vector>

class CAniObj;
class LZMAFile;

// One slot.
class CObjectInfo {
 public:
  CObjectInfo() : m_object(nullptr), m_dataOffset(0), m_id(0), m_flags(0) {}
  // Deletes the loaded object.
  ~CObjectInfo();
  CObjectInfo(const CObjectInfo&) = delete;
  CObjectInfo& operator=(const CObjectInfo&) = delete;

  CAniObj* m_object;       // owned; null while not loaded
  uint32_t m_dataOffset;   // the item's position from the start of lib 5
  uint16_t m_id;
  uint8_t m_flags;
};

// The table of one package.
class ObjectPack {
 public:
  explicit ObjectPack(int count);
  ~ObjectPack();
  ObjectPack(const ObjectPack&) = delete;
  ObjectPack& operator=(const ObjectPack&) = delete;

  int m_count;
  CObjectInfo* m_slots;
  // Where the last item ends, from the start of lib 5.
  uint32_t m_endOffset;
};

class ObjectsLibrary {
 public:
  static constexpr int kObjectsLib = 5;
  // LoadObject / LoadObjectIndex results.
  enum { ERR_SLOT = -1, ERR_FACTORY = -3, ERR_ABSENT = -100 };

  ObjectsLibrary();
  ~ObjectsLibrary();
  ObjectsLibrary(const ObjectsLibrary&) = delete;
  ObjectsLibrary& operator=(const ObjectsLibrary&) = delete;

  // Reads the package's table unless one exists for the index. A package without lib 5,
  // or whose index is not sound (a count below 1, offsets that go back or leave the lib,
  // ids that do not ascend), registers an empty table (logged).
  void Package_Register(int package);
  // Only the last table can go (tables are found by index).
  void Package_UnRegister(int package);
  void FreeAllData();

  // The slot of the id, or -1.
  int GetObjIndex(int id, int package);
  CAniObj* GetObjAnim(unsigned short id, int package);
  CAniObj* GetObjAnimIndex(int slot, int package);
  int LoadObject(unsigned short id, int package);
  // 0 when loaded (now or before), -1 for a slot outside the table, -3 when the factory
  // gives nothing.
  int LoadObjectIndex(int slot, int package);
  void CleanAni(unsigned short id, int package);
  void CleanAniIndex(int slot, int package);
  // Releases every object of every package and clears every flag.
  void Clean();
  // 0, or -1 when the id is absent.
  int SetObjFlags(unsigned short id, unsigned char flags, int package);
  int GetObjFlags(unsigned short id, unsigned char mask, int package);

  // The package's table, or null (after an assertion) outside the list.
  ObjectPack* GetPack(int package);
  int GetPackCount() const { return static_cast<int>(m_packs.size()); }

  // The registrar the package manager calls for each package it adds.
  static void RegisterPackageWithLibrary(int package);

  // What builds a model from its item (the model factory unless a test puts its own).
  typedef CAniObj* (*Factory)(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
                              unsigned short);
  void SetFactory(Factory f);

 private:
  std::vector<ObjectPack*> m_packs;
  Factory m_factory;
};

extern ObjectsLibrary* g_pObjLib;
