// Assets come from the content folder only.
#include <gtest/gtest.h>
#include <unistd.h>

#include "HostLog.h"
#include "JniEnvironment.h"
#include "ResLoader.h"
#include "content/ByteWriter.h"
#include "support/TestDirs.h"

namespace {

// Checks which names the loader serves, first through its C++ methods and then through the Java
// methods it registers with the JNI environment. The fixture builds a content folder with a
// sibling file outside it, so a name that got out would find real bytes instead of failing for
// lack of a file. Refusals come back as -1, false or null, depending on the method.
class ResLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetHostLogQuiet(true);
    m_root = kvtest::MakeTempDir("assets");
    m_content = m_root + "/content";
    ASSERT_TRUE(content::MakeDirs(m_content + "/sub"));
    ASSERT_TRUE(content::WriteFile(m_content + "/a.bin", {1, 2, 3, 4, 5}));
    ASSERT_TRUE(content::WriteFile(m_content + "/sub/b.bin", {9}));
    ASSERT_TRUE(content::WriteFile(m_root + "/secret.bin", {7, 7}));
    // The link itself lies inside the folder, so its name looks harmless; its target has to be
    // checked. The relative link below stays inside and must work.
    ASSERT_EQ(symlink((m_root + "/secret.bin").c_str(), (m_content + "/escape.bin").c_str()), 0);
    ASSERT_EQ(symlink("a.bin", (m_content + "/alias.bin").c_str()), 0);
  }
  void TearDown() override { host::SetHostLogQuiet(false); }
  std::string m_root, m_content;
};

TEST_F(ResLoaderTest, NamesResolveInsideTheContentFolderOnly) {
  host::ResLoader loader(m_content + "/");
  struct Case {
    const char* name;
    int length;  // -1: refused or missing
  };
  const Case cases[] = {
      {"a.bin", 5},           {"sub/b.bin", 1},       {"alias.bin", 5},        {"./a.bin", 5},
      {"../secret.bin", -1},  {"sub/../a.bin", -1},   {"..", -1},              {"sub/..", -1},
      {"/etc/hostname", -1},  {"escape.bin", -1},     {"", -1},                {"sub", -1},
      {"missing.bin", -1},    {"content/../a.bin", -1},
  };
  // Names with \"..\" fail even where the path would end inside the folder, as sub/../a.bin would.
  // A folder such as sub has no length either.
  for (const Case& c : cases) EXPECT_EQ(loader.Length(c.name), c.length) << "\"" << c.name << "\"";
  EXPECT_EQ(loader.RefusedNames(), 8);  // every ".." name, the absolute one and the link out

  std::vector<uint8_t> bytes;
  EXPECT_TRUE(loader.ReadRange("a.bin", 1, 3, &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 3, 4}));
  // The file has 5 bytes, so offset 5 with length 0 is a valid empty range at its end, while 3 + 3
  // = 6 below runs past it.
  EXPECT_TRUE(loader.ReadRange("a.bin", 5, 0, &bytes));
  EXPECT_FALSE(loader.ReadRange("a.bin", 3, 3, &bytes));
  EXPECT_FALSE(loader.ReadRange("a.bin", -1, 2, &bytes));
  EXPECT_FALSE(loader.ReadAll("../secret.bin", &bytes));
}

TEST_F(ResLoaderTest, JavaMethodsAnswerNullForRefusedNames) {
  host::JniEnvironment jni;
  host::ResLoader loader(m_content);
  loader.Register(jni);
  JNIEnv* env = jni.Env();
  jclass cls = env->FindClass("net/kalvero5/BVResLoader");
  jmethodID full = env->GetStaticMethodID(cls, "getResourceFull", "(Ljava/lang/String;)[B");
  jmethodID length = env->GetStaticMethodID(cls, "getResourceLength", "(Ljava/lang/String;)I");
  jmethodID range = env->GetStaticMethodID(cls, "getResourceBytes", "(Ljava/lang/String;II)[B");
  ASSERT_TRUE(full && length && range);
  auto call = [&](jmethodID id, const char* name) {
    return env->CallStaticObjectMethod(cls, id, env->NewStringUTF(name));
  };
  jobject a = call(full, "a.bin");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(env->GetArrayLength(static_cast<jarray>(a)), 5);
  EXPECT_EQ(call(full, "../secret.bin"), nullptr);
  EXPECT_EQ(call(full, "/etc/hostname"), nullptr);
  EXPECT_EQ(env->CallStaticIntMethod(cls, length, env->NewStringUTF("../secret.bin")), -1);
  EXPECT_EQ(env->CallStaticIntMethod(cls, length, nullptr), -1);
  jobject r = env->CallStaticObjectMethod(cls, range, env->NewStringUTF("a.bin"), 4, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(env->GetArrayLength(static_cast<jarray>(r)), 1);
  // 4 + 2 = 6 passes the 5 bytes, and the answer is null, not an array cut short to the one byte
  // left.
  EXPECT_EQ(env->CallStaticObjectMethod(cls, range, env->NewStringUTF("a.bin"), 4, 2), nullptr);
  // Refusals are told by the return value alone; no Java exception may be left pending for the
  // caller.
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
