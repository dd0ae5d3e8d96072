// The engine library inside a real JVM: our Java host classes declare the natives, the JVM
// binds them by their exported names, and the entries that need no GL answer as on a phone.
// The JVM runs in a child program (JvmChild.cpp) that this test starts: it needs sanitizer options (its own SEGV
// handling, no leak check of the JVM) that the other tests should not run under.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

TEST(Jvm, EngineEntriesInARealJvm) {
  if (!Exists(KV_JVM_LIBRARY)) GTEST_SKIP() << "no JDK: " << KV_JVM_LIBRARY << " is missing";
  if (!Exists(KV_JVM_CLASSES "/net/kalvero5/Kalvero5.class"))
    GTEST_SKIP() << "no JDK: the Java host classes were not compiled (no javac)";
  // The JVM handles SEGV itself and keeps memory to the end; keep ASan out of both.
  std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
  std::string cmd = "ASAN_OPTIONS='" + asan + ":handle_segv=0:allow_user_segv_handler=1:detect_leaks=0' '" +
                    KV_JVM_CHILD + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) output += buf;
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("JVM CHECKS PASSED"), std::string::npos) << output;
}

}  // namespace
