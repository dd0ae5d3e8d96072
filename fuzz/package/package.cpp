// Package binding: the main archive over the general package's chunks (or a whole
// asset), the nested archives of libs 8 and 15, lib switching with its saved positions,
// second readers, offset tables, and the manager's registration and teardown, in fuzzed
// order. Every position handed out lies inside the file; every lib switched back to
// resumes where its reading stopped.
#include <cstring>
#include <map>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/IndexedSubFile.h"
#include "content/OffsetTable.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;
using kvfuzz::FuzzAssets;

// Caps the steps of a long input; a short one ends sooner, when its control bytes run out.
constexpr int kMaxOps = 40;
constexpr int kMaxPackages = 3;
const char* const kAssetName = "fuzz_package.bar";

// kClose, kCloseTextures and kCloseStrings must stay adjacent and in this order, because Step
// turns them into handle kinds 0, 1 and 2 by subtracting kClose. kOpCount stays last as the
// modulus for the control byte.
enum Op : uint8_t {
  kLib, kTextures, kStrings, kGetFile, kNewFile, kSetActive, kReadHandle, kHeader, kFileHeader, kClose,
  kCloseTextures, kCloseStrings, kBindNested, kUnbind, kEntryQueries, kRegister, kGetPackage, kSearch, kOpCount
};

// What the target knows of one registered package.
struct Tracked {
  // Owned by the manager and gone after FreeAllData.
  CGamePackage* package = nullptr;
  // Tells whether the expected bytes come from the delivered chunks or straight from the input.
  bool chunked = false;
  // Size reported by the main reader; no main entry may lie beyond it.
  uint32_t size = 0;
  // The lib the package should have active; a new package starts at 0.
  int active = 0;
  // Reader position at the moment each lib was last left. It stays 0 for a lib not yet left, and
  // that is where a first switch to it is expected to land.
  uint32_t saved[CGamePackage::kLibCount] = {};
  // Handles handed out and not yet freed: 0 main libs, 1 textures, 2 strings.
  std::map<int, LZMAFile*> handles[3];
};

// Keeps a small model of each package beside the real one. A step updates the model, makes the
// same call on the package, and compares the active lib, the reader position and the bytes.
struct Run {
  kvfuzz::Input& in;
  FuzzAssets& assets;
  std::vector<Tracked> packages;

  // The byte expected at file offset x. For a chunked package the assets answer, since they know
  // of moved tails and shortened chunks; for a whole asset, offsets past the end count as 0.
  uint8_t Byte(const Tracked& t, uint32_t x) const {
    if (t.chunked) return assets.DeliveredByte(x);
    return x < in.FileSize() ? in.File()[x] : 0;
  }

  // A lib switch as the package makes it before every handle operation.
  void Switch(Tracked& t, int lib) {
    // Asking for the lib that is already active saves nothing, so its earlier saved position stays
    // as it was.
    if (lib == t.active) return;
    // The position is read from the live reader, so Switch has to run before the package call that
    // moves it. This is also why ordinary reads need no bookkeeping.
    t.saved[t.active] = t.package->GetMainPackage().GetFile()->FTell();
    t.active = lib;
  }

  void CheckActive(const Tracked& t, const char* what) {
    if (t.package->GetActiveLib() != t.active) Fail("%s: active lib %d, expected %d", what, t.package->GetActiveLib(), t.active);
  }

  // Every entry of a bound archive lies within [start, end].
  void CheckArchive(const CPackage& archive, uint32_t start, uint32_t end, const char* what) {
    // An archive without a file isn't bound, and there is nothing to check.
    if (!archive.GetFile()) return;
    const int count = archive.GetCount();
    for (int n = 0; n < count; ++n) {
      const int32_t at = archive.GetLibOffset(n);
      // A start equal to end is allowed, which lets an empty entry sit at the very end.
      if (at < 0 || static_cast<uint32_t>(at) < start || static_cast<uint32_t>(at) > end)
        Fail("%s entry %d of %d at %d, outside %u..%u", what, n, count, at, start, end);
      // The last entry is checked by its start alone; sizes are checked for those that have a
      // successor.
      if (n + 1 < count) {
        const int32_t size = archive.GetLibSize(n);
        // Added in 64 bits, so an offset and size near the 32-bit limit can't wrap round to a
        // small sum and pass.
        if (size < 0 || static_cast<uint64_t>(at) + static_cast<uint32_t>(size) > end)
          Fail("%s entry %d: size %d from %d passes %u", what, n, size, at, end);
      }
    }
  }

  // The main index, read from the bytes the host delivered.
  void CheckMainIndex(const Tracked& t) {
    const CPackage& main = t.package->GetMainPackage();
    const int count = main.GetCount();
    if (count < CGamePackage::kMinMainEntries) Fail("bound with %d entries", count);
    auto i32 = [&](uint32_t at) {
      uint32_t v = 0;
      // Assembles the value from its lowest byte up, so 70, 0, 0, 0 gives 70 whatever the host's
      // byte order.
      for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(Byte(t, at + k)) << (8 * k);
      return static_cast<int32_t>(v);
    };
    const int16_t stored = static_cast<int16_t>(Byte(t, 0) | Byte(t, 1) << 8);
    if (stored != count) Fail("count %d, the file says %d", count, stored);
    const int32_t first = i32(2);
    for (int n = 0; n < count; ++n) {
      // Stored offsets count only by their distance from the first, and lib 0 starts right behind
      // the index. With 17 entries the index takes 2 + 4 * 17 = 70 bytes, so stored offsets of 0
      // and 10 put lib 1 at 80, as 70 and 80 would. The sum is 64-bit because the stored values
      // can be anything.
      const int64_t want = 2 + 4 * static_cast<int64_t>(count) + (static_cast<int64_t>(i32(2 + 4 * n)) - first);
      if (main.GetLibOffset(n) != want) Fail("lib %d at %d, the index says %lld", n, main.GetLibOffset(n), static_cast<long long>(want));
    }
    CheckArchive(main, 0, t.size, "main");
  }

  void CheckNested(Tracked& t, bool textures) {
    CPackage& main = t.package->GetMainPackage();
    const int lib = textures ? CGamePackage::kTexturesLib : CGamePackage::kStringsLib;
    // A nested archive must keep to the span the main index gives its lib, not merely to the file.
    const uint32_t start = static_cast<uint32_t>(main.GetLibOffset(lib));
    const uint32_t end = start + static_cast<uint32_t>(main.GetLibSize(lib));
    CPackage& nested = textures ? t.package->GetTexturesPackage() : t.package->GetStringsPackage();
    if (nested.GetFile() && nested.GetTableBase() != start) Fail("nested archive of lib %d based at %u, not %u", lib, nested.GetTableBase(), start);
    CheckArchive(nested, start, end, textures ? "textures" : "strings");
  }

  // Reads a few bytes through a handle; full reads must give the file's bytes.
  void ReadThrough(const Tracked& t, LZMAFile* handle) {
    // Up to 63 bytes are read, and the length may be 0.
    uint8_t buffer[64];
    const uint32_t n = in.U8() % sizeof buffer;
    // Must be taken before the read, which moves the position on.
    const uint32_t at = handle->ftell();
    const uint32_t copied = handle->read(buffer, n);
    if (copied > n) Fail("read of %u copied %u", n, copied);
    // A short read is held only to its count; its bytes are not compared.
    if (copied == n)
      for (uint32_t k = 0; k < n; ++k)
        if (buffer[k] != Byte(t, at + k)) Fail("byte at %u read %02x, the file has %02x", at + k, buffer[k], Byte(t, at + k));
  }

  void Register() {
    if (static_cast<int>(packages.size()) >= kMaxPackages) return;
    GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
    // Three registrations in four use the chunked form, the others the single asset.
    const bool chunked = in.U8() % 4 != 0;
    char name[64];
    if (chunked)
      IFileReadI::ChunkName(in.Range(1, 3), name, sizeof name);
    else
      snprintf(name, sizeof name, "%s", kAssetName);
    const int before = mgr->GetPackageCount();
    // Cleared first, so that a value of 1 after a failure is known to come from this call.
    mErrorOnSDCard = 0;
    const int result = mgr->Package_Register(name);
    const int after = mgr->GetPackageCount();
    if (result < 0) {
      // A refused registration must leave the package count alone and raise the flag; a good one,
      // below, adds exactly one and leaves the flag at 0.
      if (after != before || mErrorOnSDCard != 1) Fail("failed registration left %d packages, flag %d", after, mErrorOnSDCard);
      return;
    }
    if (after != before + 1 || mErrorOnSDCard != 0) Fail("registration gave %d packages, flag %d", after, mErrorOnSDCard);
    Tracked t;
    // A new package takes the last index, which keeps the order of packages equal to the
    // manager's; the GetPackage check relies on that.
    t.package = mgr->GetPackage(after - 1);
    t.chunked = chunked;
    t.size = static_cast<uint32_t>(t.package->GetMainPackage().GetFile()->fileSize());
    if (!t.package || strcmp(t.package->GetName(), name) != 0) Fail("registered package lost its name");
    // Growing the vector may move its elements, so a reference to a Tracked must not be held
    // across a registration.
    packages.push_back(t);
    CheckMainIndex(packages.back());
  }

  void Step(int step) {
    const uint8_t op = in.U8() % kOpCount;
    // While nothing is registered each step becomes a registration, so the operations below can
    // count on at least one package. A failed attempt is simply tried again on the next step.
    if (op == kRegister || packages.empty()) {
      Register();
      return;
    }
    if (op == kGetPackage) {
      const int index = in.Range(-2, kMaxPackages + 1);
      CGamePackage* got = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(index);
      const bool valid = index >= 0 && index < static_cast<int>(packages.size());
      if (got != (valid ? packages[index].package : nullptr)) Fail("GetPackage(%d) gave %p", index, static_cast<void*>(got));
      return;
    }
    if (op == kSearch) {
      // The model is not touched, so the search is expected to add no package; one that did appear
      // would show as a mismatch in a later GetPackage.
      CSingleton<GamePackageMgr>::GetInstance()->SearchAndResgisterDLCPackages();
      return;
    }
    Tracked& t = packages[in.U8() % packages.size()];
    CGamePackage* p = t.package;
    // The one reader under the main archive, from which lib and nested handles also read. Most
    // position checks below are made on it.
    IFileReadI* shared = p->GetMainPackage().GetFile();
    switch (op) {
      case kLib:
      case kGetFile: {
        const int lib = in.Range(-1, CGamePackage::kLibCount);
        const bool valid = lib >= 0 && lib < CGamePackage::kLibCount;
        // Only a valid lib causes a switch; a refused request must leave the active lib as it was,
        // which CheckActive confirms.
        if (valid) Switch(t, lib);
        if (op == kLib) {
          LZMAFile* handle = p->GetLZMAFile(lib);
          if (!handle != !valid) Fail("step %d: GetLZMAFile(%d) gave %p", step, lib, static_cast<void*>(handle));
          if (handle) {
            // Asking again for the same lib replaces the entry, so the map holds the latest handle
            // for each lib.
            t.handles[0][lib] = handle;
            if (handle->GetFile() != shared) Fail("lib %d handle not on the shared reader", lib);
          }
        } else {
          IFileReadI* file = p->GetFile(lib);
          if ((file == shared) != valid) Fail("step %d: GetFile(%d) gave %p", step, lib, static_cast<void*>(file));
        }
        // Handing a lib out puts the reader at the lib's start, even if it was read further
        // before. SetActiveLib differs: it resumes at the saved position.
        if (valid && shared->FTell() != static_cast<uint32_t>(p->GetMainPackage().GetLibOffset(lib)))
          Fail("step %d: lib %d handed out at %u, not %d", step, lib, shared->FTell(), p->GetMainPackage().GetLibOffset(lib));
        CheckActive(t, "lib handle");
        break;
      }
      case kTextures:
      case kStrings: {
        const bool textures = op == kTextures;
        const int entry = in.Range(-1, 8);
        // Unlike a main lib request, this switches before the entry is judged: the nested lib
        // becomes active even when the entry is out of range and no handle comes back.
        Switch(t, textures ? CGamePackage::kTexturesLib : CGamePackage::kStringsLib);
        LZMAFile* handle = textures ? p->GetTexturesLZMAFile(entry) : p->GetStringsLZMAFile(entry);
        CheckActive(t, "nested handle");
        CheckNested(t, textures);
        if (!handle) break;
        CPackage& nested = textures ? p->GetTexturesPackage() : p->GetStringsPackage();
        if (shared->FTell() != static_cast<uint32_t>(nested.GetLibOffset(entry)))
          Fail("step %d: nested entry %d handed out at %u, not %d", step, entry, shared->FTell(), nested.GetLibOffset(entry));
        t.handles[textures ? 1 : 2][entry] = handle;
        break;
      }
      case kNewFile: {
        const int lib = in.Range(-1, CGamePackage::kLibCount);
        // A second reader must have its own position, so the shared one has to stand exactly where
        // it did.
        const uint32_t before = shared->FTell();
        IFileReadI* second = p->GetNewFile(lib, in.Bool());
        if (shared->FTell() != before) Fail("GetNewFile moved the shared reader");
        CheckActive(t, "GetNewFile");
        if (second) {
          if (second == shared || second->FTell() != static_cast<uint32_t>(p->GetMainPackage().GetLibOffset(lib)))
            Fail("second reader of lib %d at %u", lib, second->FTell());
          LZMAFile handle;
          handle.OpenAttached(second);
          ReadThrough(t, &handle);
          // The handle only borrows the reader, so it is detached first and the reader is then
          // closed on its own.
          handle.CloseAttached();
          IFileReadI::Close(second);
        }
        break;
      }
      case kSetActive: {
        const int lib = in.Range(-1, CGamePackage::kLibCount);
        if (lib < 0 || lib >= CGamePackage::kLibCount) {
          // An out-of-range lib must be ignored, leaving the active lib alone.
          p->SetActiveLib(lib);
          CheckActive(t, "SetActiveLib out of range");
          break;
        }
        // Both values are needed from before Switch, which overwrites t.active.
        const bool same = lib == t.active;
        const uint32_t before = shared->FTell();
        Switch(t, lib);
        p->SetActiveLib(lib);
        CheckActive(t, "SetActiveLib");
        // If lib 9 was left at 1200 for lib 6, switching back to 9 must put the reader at 1200
        // again. Choosing the lib already active must not move it.
        const uint32_t want = same ? before : t.saved[lib];
        if (shared->FTell() != want) Fail("step %d: switching to lib %d left the reader at %u, not %u", step, lib, shared->FTell(), want);
        break;
      }
      case kReadHandle:
      case kHeader: {
        const int kind = in.U8() % 3;
        // With no open handle of this kind there is nothing to read.
        if (t.handles[kind].empty()) break;
        auto it = t.handles[kind].begin();
        std::advance(it, in.U8() % t.handles[kind].size());
        if (op == kReadHandle) {
          // The chosen handle may belong to a lib that isn't active now. It then reads wherever
          // the shared reader stands, so ReadThrough compares at the handle's current position,
          // not at the lib's start.
          ReadThrough(t, it->second);
        } else {
          FileHeader header;
          const int result = header.LoadHeader(it->second, in.U32());
          if (result != 0 && result != -2 && result != -3) Fail("LoadHeader gave %d", result);
          // On success the last index must lie between 0 and kMaxEntries - 2.
          if (result == 0 && (header.m_lastIndex < 0 || header.m_lastIndex >= FileHeader::kMaxEntries - 1))
            Fail("LoadHeader's last index %d", header.m_lastIndex);
        }
        break;
      }
      case kFileHeader: {
        FileHeader header;
        IFileReadI* file = in.Bool() ? shared : nullptr;
        const int result = header.LoadHeader(file, in.U32());
        // -1 is accepted here in addition, since the reader passed may be null.
        if (result != 0 && result != -1 && result != -2 && result != -3) Fail("LoadHeader on the reader gave %d", result);
        break;
      }
      case kClose:
      case kCloseTextures:
      case kCloseStrings: {
        const int kind = op - kClose;
        const int index = in.Range(-1, kind == 0 ? CGamePackage::kLibCount : 8);
        if (kind == 0) p->CloseLZMA(index);
        if (kind == 1) p->CloseTexturesLZMA(index);
        if (kind == 2) p->CloseStringsLZMA(index);
        // Closing frees the handle, so its pointer must leave the map before a later step can pick
        // it. Erasing an index that isn't there does nothing.
        t.handles[kind].erase(index);
        break;
      }
      case kBindNested: {
        const bool textures = in.Bool();
        Switch(t, textures ? CGamePackage::kTexturesLib : CGamePackage::kStringsLib);
        // Must be read before the bind, which would make it true. If the archive was already
        // bound, the switch modelled above didn't happen and t.active is taken back from the
        // package; the position saved for that lib is rewritten when it is next left.
        const bool bound = (textures ? p->GetTexturesPackage() : p->GetStringsPackage()).GetFile() != nullptr;
        const int result = textures ? p->BindTextures() : p->BindStrings();
        if (result != 0 && result != -1) Fail("nested bind gave %d", result);
        // A bound archive is left as it is, and the lib stays as it was.
        if (bound) t.active = p->GetActiveLib();
        CheckActive(t, "nested bind");
        CheckNested(t, textures);
        break;
      }
      case kUnbind: {
        // The handles of a forgotten nested archive go with its next bind.
        const bool textures = in.Bool();
        if (textures) p->UnBindTextures(); else p->UnBindStrings();
        // The pointers are dropped without being closed, so later steps cannot read through them.
        t.handles[textures ? 1 : 2].clear();
        break;
      }
      case kEntryQueries: {
        const int which = in.U8() % 3;
        CPackage& archive = which == 0 ? p->GetMainPackage() : which == 1 ? p->GetTexturesPackage() : p->GetStringsPackage();
        // Reaches up to three entries beyond either end of the archive.
        const int n = in.Range(-3, archive.GetCount() + 3);
        archive.GetLibSize(n);
        const int32_t at = archive.GetLibOffset(n);
        // An index outside the archive must answer -1, not a computed offset.
        if ((n < 0 || n >= archive.GetCount()) && at != -1) Fail("entry %d out of range answered %d", n, at);
        if (in.Bool()) {
          // Seeking an archive's entry moves the shared reader, as the active lib's reading.
          archive.FSeekLibData(n);
        }
        break;
      }
    }
  }
};

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  FuzzAssets assets;
  assets.SetPackage(in.File(), in.FileSize(), FuzzAssets::kPlain);
  // Bit 0 moves the tail of the input to another place in the package, bit 1 changes the length of
  // one chunk. Both can be set together.
  const uint8_t flags = in.U8();
  if (flags & 1) {
    // Bytes from split on are delivered at a far offset, so a short input can stand for a package
    // spanning several chunks.
    const size_t split = static_cast<size_t>(in.Range(0, static_cast<int32_t>(in.FileSize())));
    assets.PlaceTail(split, in.U32() % static_cast<uint32_t>(IFileReadI::kGeneralPackageSize));
  }
  if (flags & 2) {
    const int n = in.Range(1, FuzzAssets::kChunks);
    // Either an empty chunk or a length up to 63 bytes over the normal one.
    assets.SetChunkLength(n, in.Bool() ? 0 : in.U32() % (FuzzAssets::kChunkSize + 64));
  }
  // The whole-asset form announces what it delivers.
  assets.SetAsset(kAssetName, in.File(), in.FileSize());

  Run run{in, assets, {}};
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) run.Step(step);
  // If no step produced a package, one more registration is tried, so even an input with no
  // control bytes left reaches the binding code.
  if (run.packages.empty()) run.Register();

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  // The package pointers in run are dangling from here on and are not used again.
  mgr->FreeAllData();
  if (mgr->GetPackageCount() != 0) Fail("FreeAllData left %d packages", mgr->GetPackageCount());
  mErrorOnSDCard = 0;
  return 0;
}

// ---- seeds: general packages the content builder writes

std::vector<uint8_t> Control(std::initializer_list<int> bytes) {
  std::vector<uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

content::GeneralPackageContent SmallContent() {
  content::GeneralPackageContent general;
  content::ByteWriter cfg;
  for (int i = 0; i < 5; ++i) cfg.u16(0);
  general.libs[0] = cfg.data();
  general.libs[1] = content::WriteOffsetTable({});
  general.libs[7] = content::WriteOffsetTable({{1, 2, 3, 4}, {5, 6}});
  general.libs[5] = content::WriteIndexedSubFile({{3, {9, 9, 9}}}, true);
  for (int lib : {2, 3, 4, 6, 9, 10, 11, 12, 13, 14}) general.libs[lib] = content::WriteIndexedSubFile({{0, {1, 2}}});
  general.textures.push_back({{'T', 'X', '0', 0}, 500});
  general.textures.push_back({{'T', 'X', '1', 0, 0, 0}, 501});
  general.strings.push_back({1, 0, 0, 0, 'a', 0});
  general.strings.push_back({1, 0, 0, 0, 'b', 0});
  return general;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> archive = content::BuildGeneralArchive(SmallContent());
  // Register as the general package, then take handles as the loaders do at start-up.
  out.push_back({"general_startup",
                 kvfuzz::MakeInput(archive, Control({0, kRegister, 1, 0, kLib, 0, 8, kHeader, 0, 0, 0, 0, 0, 0,
                                                     kTextures, 0, 2, kReadHandle, 1, 0, 4, kLib, 0, 6, kSetActive, 0,
                                                     9, kSetActive, 0, 6, kStrings, 0, 2, kNewFile, 0, 4, 0, 8,
                                                     kClose, 0, 8, kCloseTextures, 0, 2, kGetPackage, 3}))});
  // The same archive as a whole asset, with a second package and out-of-range requests.
  out.push_back({"whole_two_packages",
                 kvfuzz::MakeInput(archive, Control({0, kRegister, 0, kRegister, 4, 0, kLib, 1, 0, kEntryQueries, 1,
                                                     0, 0, 1, kTextures, 1, 9, kBindNested, 0, 0, kFileHeader, 0, 1,
                                                     0, 0, 0, 0, kUnbind, 0, 1, kTextures, 0, 1, kSearch}))});
  // Chunk 1 delivered short: the index cannot be read.
  out.push_back({"general_short_chunk", kvfuzz::MakeInput(archive, Control({2, 0, 0, 16, 0, 0, 0, kRegister, 1, 0}))});

  // A package whose lib 8 starts 10 bytes before the end of chunk 2, its index straddling
  // chunks 2 and 3. The filler lib is written whole and then left out of the input, its
  // place given by the placement of the input's tail.
  content::GeneralPackageContent big = SmallContent();
  // The index of 17 offsets behind a 16-bit count: 2 + 68 = 70 bytes.
  const uint32_t index = 2 + 17 * 4;
  uint32_t before = 0;
  // Lib 3 is left out of the sum because it becomes the filler whose size is worked out from the
  // rest.
  for (int lib = 0; lib < 8; ++lib)
    if (lib != 3) before += static_cast<uint32_t>(big.libs[lib].size());
  const uint32_t libEight = 2 * FuzzAssets::kChunkSize - 10;
  // The index, the filler and the other libs below 8 then add up to exactly libEight, which is
  // where lib 8 begins.
  big.libs[3].assign(libEight - index - before, 0);
  std::vector<uint8_t> wide = content::BuildGeneralArchive(big);
  // Keep the index and libs 0 to 2, drop lib 3's zeros, keep lib 4 on.
  uint32_t libThree = index;
  // Lib 3 starts behind the index and libs 0 to 2.
  for (int lib = 0; lib < 3; ++lib) libThree += static_cast<uint32_t>(big.libs[lib].size());
  const uint32_t libFour = libThree + static_cast<uint32_t>(big.libs[3].size());
  // Joins the parts on either side of the filler, so the seed stays small while the index still
  // describes the full layout.
  std::vector<uint8_t> sparse(wide.begin(), wide.begin() + libThree);
  sparse.insert(sparse.end(), wide.begin() + libFour, wide.end());
  const uint32_t split = libThree;
  // The first byte sets only the tail flag. Then come split in two bytes and libFour in four,
  // lowest byte first, so split has to stay below 65536. They put everything from lib 4 on back at
  // its true offset.
  std::vector<uint8_t> control = {1, static_cast<uint8_t>(split & 0xff), static_cast<uint8_t>(split >> 8),
                                  static_cast<uint8_t>(libFour), static_cast<uint8_t>(libFour >> 8),
                                  static_cast<uint8_t>(libFour >> 16), static_cast<uint8_t>(libFour >> 24)};
  // The steps register the chunked package, take texture handles and read across the chunk border,
  // then switch libs back and forth to test the saved positions.
  for (uint8_t b : Control({kRegister, 1, 0, kTextures, 0, 2, kReadHandle, 0, 1, 0, 6, kLib, 0, 5, kSetActive, 0, 9,
                             kSetActive, 0, 6, kTextures, 0, 3, kSetActive, 0, 6}))
    control.push_back(b);
  out.push_back({"general_straddling_textures", kvfuzz::MakeInput(sparse, control)});
}

KV_FUZZ_TARGET("package", FuzzOne, Seeds);

}  // namespace
