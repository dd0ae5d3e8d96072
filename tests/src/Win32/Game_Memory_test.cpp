/*
 * Checks the game's replaceable allocation layer by putting a recording heap in place of its two
 * hook pointers. That heap fills each block with 0xAB, so a zero byte seen by a test was written
 * by operator new and was not there by luck. The fixture installs the hooks before each test and
 * puts the plain heap back afterwards. The last two tests run without the fixture, and one of them
 * reads the built library's symbol table instead of calling it.
 */
#include "Win32/Game_Memory.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Lib3D/Shader/Shader.h"
#include "support/LogCapture.h"

namespace {

// A hook that hands out dirty blocks and records what comes back.
struct DirtyHeap {
  // The hooks are plain function pointers with no context argument, so the state lives in
  // function-local statics shared by all tests. The recorded pointers are already freed: compare
  // them, never read through them.
  static std::vector<void*>& Freed() {
    static std::vector<void*> freed;
    return freed;
  }
  static bool& Fail() {
    static bool fail = false;
    return fail;
  }
  // SetUp does not reset this count, so a test has to compare it with a value taken beforehand.
  static size_t& Served() {
    static size_t served = 0;
    return served;
  }
  static size_t& LastSize() {
    static size_t last = 0;
    return last;
  }
  // A refused request returns before anything is recorded. LastSize keeps the size as asked, so a
  // request for 0 records 0 although one byte is allocated.
  static void* Alloc(size_t size) {
    if (Fail()) return nullptr;
    ++Served();
    LastSize() = size;
    unsigned char* block = static_cast<unsigned char*>(M_Alloc_Heap(size ? size : 1));
    memset(block, 0xAB, size ? size : 1);
    return block;
  }
  static void Free(void* p) {
    Freed().push_back(p);
    M_Free_Heap(p);
  }
};

class GameMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    DirtyHeap::Freed().clear();
    DirtyHeap::Fail() = false;
    g_fAllocator = DirtyHeap::Alloc;
    g_fDeallocator = DirtyHeap::Free;
  }
  // Without this, later tests would still allocate through DirtyHeap.
  void TearDown() override { SetAllocator(nullptr); }
};

// Decoder blocks carry their length in the four bytes before the returned pointer, so p must come
// from the decoder's allocator. A request for 10 reads back as 10.
int32_t StoredLength(void* p) {
  int32_t len;
  memcpy(&len, static_cast<unsigned char*>(p) - 4, 4);
  return len;
}

}  // namespace

TEST_F(GameMemory, SingleObjectsComeZeroFilledFromTheHookAndGoBackThroughIt) {
  unsigned char* block = static_cast<unsigned char*>(Game_OperatorNew(16));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0) << i;
  Game_OperatorDelete(block);
  ASSERT_EQ(DirtyHeap::Freed().size(), 1u);
  // Equal addresses mean the hook gets back exactly the pointer the caller held, with no header
  // offset in between.
  EXPECT_EQ(DirtyHeap::Freed()[0], block);
}

// The engine's way of making an object, in this test executable as in the library.
TEST_F(GameMemory, AConstructedEngineObjectComesFromTheHookZeroFilled) {
  const size_t before = DirtyHeap::Served();
  Material* m = new (std::nothrow) Material;  // default-initialised: only the fill sets it
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(DirtyHeap::Served(), before + 1);
  EXPECT_EQ(DirtyHeap::LastSize(), sizeof(Material));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m);
  for (size_t i = 0; i < sizeof(Material); ++i) EXPECT_EQ(bytes[i], 0) << i;
  delete m;
}

TEST_F(GameMemory, ZeroSizeIsLoggedAndStillServed) {
  kvtest::LogCapture log;
  void* block = Game_OperatorNew(0);
  EXPECT_NE(block, nullptr);
  // Has to stop the test on a mismatch, since the next line indexes the first captured line.
  ASSERT_EQ(log.Count("ASSERT"), 1);
  EXPECT_EQ(log.Lines()[0].text, "src/Win32/Game_Memory: operator new: 301");
  Game_OperatorDelete(block);
}

TEST_F(GameMemory, FailedHookGivesNull) {
  DirtyHeap::Fail() = true;
  // The zero fill must be skipped when the hook returns null.
  EXPECT_EQ(Game_OperatorNew(64), nullptr);
}

TEST_F(GameMemory, SetAllocatorRestoresTheHeapAndIgnoresItsBuffer) {
  unsigned char buffer[32];
  // Set to non-null first, so that the null check below proves SetAllocator cleared it.
  g_pAllocator = buffer;
  SetAllocator(buffer);
  EXPECT_EQ(g_fAllocator, M_Alloc_Heap);
  EXPECT_EQ(g_fDeallocator, M_Free_Heap);
  EXPECT_EQ(g_pAllocator, nullptr);
  void* block = Game_OperatorNew(8);
  Game_OperatorDelete(block);
  EXPECT_TRUE(DirtyHeap::Freed().empty());
}

TEST_F(GameMemory, ArraysAreNotRoutedThroughTheHook) {
  void* array = MAlloc_MEM2(100);
  ASSERT_NE(array, nullptr);
  memset(array, 1, 100);
  EXPECT_EQ(Free_MEM2(array), 1);
  EXPECT_EQ(Free_MEM2(nullptr), 1);
  void* other = MAlloc_MEM2(10, 7);
  EXPECT_EQ(Free_MEM2(other), 1);
  EXPECT_TRUE(DirtyHeap::Freed().empty());
}

TEST_F(GameMemory, DecoderBlocksKeepTheirLengthAcrossReallocation) {
  // 10 bytes down to 4: four kept.
  unsigned char* p = static_cast<unsigned char*>(gPtr_opj_alloc_func(10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(StoredLength(p), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  // Values 1 to 10 are all non-zero, which tells copied bytes from zero fill after each
  // reallocation.
  for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
  p = static_cast<unsigned char*>(gPtr_opj_mem_re_alloc(p, 4));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(StoredLength(p), 4);
  EXPECT_EQ(std::vector<unsigned char>(p, p + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
  // 4 up to 10: four copied, six zero.
  p = static_cast<unsigned char*>(imp_opj_realloc(p, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(p, p + 10), (std::vector<unsigned char>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
  // Zero frees; null allocates.
  EXPECT_EQ(imp_opj_realloc(p, 0), nullptr);
  void* q = imp_opj_realloc(nullptr, 8);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(StoredLength(q), 8);
  gPtr_opj_mem_free(q);
  gPtr_opj_mem_free(nullptr);
}

TEST_F(GameMemory, DecoderAllocationThatCannotBeMadeIsLogged) {
  kvtest::LogCapture log;
  EXPECT_EQ(imp_opj_alloc(-8), nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Game: imp_opj_alloc: 372"), 1);
}

TEST(GameMemoryDebug, DebugOutputGoesToTheLog) {
  kvtest::LogCapture log;
  debug_out("frame %d", 12);
  ASSERT_EQ(log.Count("Kalvero5", "frame 12"), 1);
  EXPECT_EQ(log.Lines()[0].prio, ANDROID_LOG_INFO);
  EXPECT_EQ(GetCrtAllocatedMemory(), 0);
  // Without an installed buffer the bump allocator has nothing to hand out.
  EXPECT_EQ(M_Alloc_Buffer(16), nullptr);
}

// The library's operator new/delete are defined in the shared library but never exported:
// the host process keeps its allocator, the library's own objects get the zero fill.
TEST(GameMemoryLibrary, OperatorsAreLocalToTheSharedLibrary) {
  const std::string lib = std::string(KV_BINARY_DIR) + "/libkalvero5.so";
  FILE* probe = fopen(lib.c_str(), "rb");
  if (!probe) GTEST_SKIP() << "shared library not built: " << lib;
  fclose(probe);
  // Gives an empty string when the command cannot start or prints nothing; the caller takes that
  // as nm being unavailable.
  auto run = [](const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  };
  const std::string all = run("nm " + lib + " 2>/dev/null");
  if (all.empty()) GTEST_SKIP() << "nm is not available";
  // A lowercase t marks a local code symbol in nm's output. The newline ends the match, so _ZdlPv
  // is not confused with _ZdlPvm.
  EXPECT_NE(all.find(" t _Znwm\n"), std::string::npos) << "operator new is not defined locally";
  EXPECT_NE(all.find(" t _ZdlPv\n"), std::string::npos) << "operator delete is not defined locally";
  // The -D option lists the dynamic symbols, the ones other modules can bind to.
  const std::string exported = run("nm -D --defined-only " + lib + " 2>/dev/null");
  for (const char* sym : {" _Znwm\n", " _ZdlPv\n", " _ZdlPvm\n", " _Znam\n", " _ZdaPv\n"})
    EXPECT_EQ(exported.find(sym), std::string::npos) << sym << " is exported";
}
