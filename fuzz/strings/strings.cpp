// The strings file of lib 15: every language's entry of the strings archive holds the
// fuzzed file; the string manager refreshes its packs for one or more registered packages,
// then strings are looked up by fuzzed ids and slots and walked to their zero unit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Packages/GamePackageMgr.h"
#include "content/PackageArchive.h"
#include "content/StringsFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzPackage.h"
#include "support/EngineGlobals.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 40;
const char16_t kNotLoaded[] = u"!!NOT LOADED!!";
const char16_t kError[] = u"ERR!!";

enum Op : uint8_t { kRefresh, kLookup, kTest, kWanted, kLanguage, kRegister, kFree, kCopy, kOpCount };

// Compares the terminator too, so a longer text does not pass. A text that ends early differs at
// its zero unit, so neither string is read past its end.
bool Same(const unsigned short* text, const char16_t* want) {
  for (int i = 0;; ++i) {
    if (text[i] != want[i]) return false;
    if (!want[i]) return true;
  }
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const std::vector<uint8_t> file(in.File(), in.File() + in.FileSize());
  // Every language gets the same file, so the fuzzed bytes are read whichever language is
  // selected.
  std::vector<content::ArchiveLib> languages(StringManager::kMaxLanguages);
  for (auto& entry : languages) entry.data = file;
  // Two archives are nested: the language entries form one, which becomes lib 15 of the package.
  const std::vector<uint8_t> archive = kvfuzz::GeneralPackageWith({{15, content::WriteArchive(languages)}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 15 did not bind");

  StringManager* strings = new StringManager();
  strings->SetLanguage(in.Range(-1, StringManager::kMaxLanguages));
  // Takes one byte for each flag before the first op, with three in four marked as wanted. The
  // seeds' control helper has to lay out its bytes in this order.
  for (int pack = 0; pack < StringManager::kWantedFlags; ++pack) strings->SetWanted(pack, in.U8() % 4 != 0);
  int packages = 1;
  unsigned short copy[64];
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    switch (in.U8() % kOpCount) {
      case kRefresh: {
        const int result = strings->RefreshPacks(in.U8());
        if (result > 0 || result < StringManager::kCorruptStrings) Fail("RefreshPacks gave %d", result);
        break;
      }
      case kLookup:
      case kCopy: {
        // Mostly ids from -1 to 4095, the range the manager answers; one selector byte in eight
        // gives any 32-bit id.
        const int id = in.U8() % 8 ? in.Range(-1, 4095) : in.I32();
        const int slot = in.Range(-1, StringManager::kMaxPackages);
        const unsigned short* text = strings->GetString(id, slot);
        // -1 is the one id that gives null. Every other id has to give some text, so callers can
        // use the result without a check, even before a refresh or after kFree.
        if (id == -1) {
          if (text) Fail("id -1 gave a string");
          break;
        }
        if (!text) Fail("GetString(%d, %d) gave no string", id, slot);
        // An id such as 4096 or a slot of -1 has to give exactly the error text. In-range ids are
        // not compared, since their text comes from the fuzzed file.
        if ((id < 0 || id > 4095 || slot < 0 || slot >= StringManager::kMaxPackages) && !Same(text, kError))
          Fail("GetString(%d, %d) outside the ids gave no error text", id, slot);
        // Every string answered ends inside what the manager holds (the sanitizers see to it).
        const int length = strlen(text);
        if (length < 0) Fail("string %d has length %d", id, length);
        if (in.Bool()) {
          // The size is in 16-bit units, 64 here, not bytes; passing sizeof copy would let a long
          // string overrun the buffer.
          strlcpy(copy, static_cast<int>(sizeof copy / sizeof copy[0]), text);
          // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for
          // two units, so three per unit plus a terminator is enough.
          char utf8[64 * 3 + 1];
          ConvertUnicodeToUTF8_(utf8, static_cast<int>(sizeof utf8), copy);
        }
        (void)kNotLoaded;
        break;
      }
      case kTest: strings->TestString(in.Range(-2, 4097)); break;
      case kWanted: {
        const int pack = in.Range(-1, StringManager::kWantedFlags);
        strings->SetWanted(pack, in.Bool());
        break;
      }
      case kLanguage: strings->SetLanguage(in.Range(-2, StringManager::kMaxLanguages + 1)); break;
      case kRegister:
        // Registers the same name until three packages exist, so higher slots can hold strings as
        // well.
        if (packages < 3 && mgr->Package_Register(name) == 0) ++packages;
        break;
      case kFree: strings->FreeAllPack(); break;
    }
  }
  // The string manager goes first, while the packages it loaded from are still registered; the
  // shared package state is then reset for the next input.
  delete strings;
  kvtest::EngineGlobals::ResetPackages();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::StringsFile file;
  // Pack n gets 3 + n strings, so the packs differ in length and a mixed-up pack shows.
  for (int pack = 0; pack < content::kStringPacks; ++pack)
    for (int i = 0; i < 3 + pack; ++i)
      file.packs[pack].push_back(content::Utf8ToUtf16("text " + std::to_string(pack) + "." + std::to_string(i)));
  // Here ö and ß are one unit each but two bytes in UTF-8, so unit and byte lengths differ.
  file.packs[1].push_back(content::Utf8ToUtf16("Größe %d"));
  // An empty string is stored as well, so a lookup can meet text whose first unit is the
  // terminator.
  file.packs[2].push_back(u"");
  const std::vector<uint8_t> bytes = content::WriteStringsFile(file);
  std::vector<uint8_t> wanted(StringManager::kWantedFlags, 1);
  auto control = [&](std::vector<uint8_t> ops) {
    // Mirrors the order FuzzOne reads in: one language byte, the wanted flags, then the ops. Each
    // flag byte is 1, and 1 % 4 is not zero, so every pack is wanted.
    std::vector<uint8_t> all(1 + wanted.size() + ops.size());
    all[0] = 1;  // language 0
    std::copy(wanted.begin(), wanted.end(), all.begin() + 1);
    std::copy(ops.begin(), ops.end(), all.begin() + 1 + static_cast<long>(wanted.size()));
    return all;
  };
  // In the first lookup, 1 picks the normal id range, 2 and 0 are the id, the next 1 is slot 0 and
  // the last 0 skips the copy.
  out.push_back({"four_packs", kvfuzz::MakeInput(bytes, control({kRefresh, 0, kLookup, 1, 2, 0, 1, 0, kLookup, 1, 3, 4,
                                                                  1, 1, kCopy, 1, 5, 8, 1, 1, kTest, 4, kRegister,
                                                                  kRefresh, 1, kLookup, 1, 2, 0, 2, 0}))});
  out.push_back({"four_packs_other_language",
                 kvfuzz::MakeInput(bytes, control({kLanguage, 9, kRefresh, 1, kLookup, 1, 2, 0, 1, 0, kFree}))});
  std::vector<uint8_t> cut = bytes;
  // Keeps three bytes of pack two, so the packs before it are whole and reading stops inside that
  // one.
  cut.resize(content::StringsPackOffset(file, 2) + 3);
  out.push_back({"cut_in_pack_two", kvfuzz::MakeInput(cut, control({kRefresh, 0, kLookup, 1, 0, 8, 1, 0}))});
  content::StringsFile old = file;
  // Just the version differs from the good file, so a refusal can come from nothing else.
  old.version = 8;
  out.push_back({"old_version", kvfuzz::MakeInput(content::WriteStringsFile(old), control({kRefresh, 0}))});
}

KV_FUZZ_TARGET("strings", FuzzOne, Seeds);

}  // namespace
