// The host's JNI environment: what it implements behaves as the JVM's, and everything else
// stops the process with a message naming the entry.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "JniEnvironment.h"

namespace {

constexpr char kClass[] = "net/kalvero5/Sample";

class JniEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style starts the test binary afresh for each death check, so the child runs
    // SetUp and the test body up to that check again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The float counts in tenths, cut to a whole number, so a lost or misread third argument
    // changes the sum: 2, 3 and 0.5 give 2 + 3 + 5 = 10.
    m_jni.AddStaticMethod(kClass, "sum", "(IIF)I", [](host::JavaCall& c) {
      c.ReturnInt(c.Int(0) + c.Int(1) + static_cast<int>(c.Float(2) * 10));
    });
    // A null string gives a null array; otherwise the number's digits are appended to the text and
    // returned as bytes without a terminator.
    m_jni.AddStaticMethod(kClass, "echo", "(Ljava/lang/String;I)[B", [](host::JavaCall& c) {
      std::string s;
      if (!c.String(0, &s)) return c.ReturnNull();
      s += std::to_string(c.Int(1));
      c.ReturnBytes(std::vector<uint8_t>(s.begin(), s.end()));
    });
    m_jni.AddStaticMethod(kClass, "flag", "(I)Z", [](host::JavaCall& c) { c.ReturnBool(c.Int(0) > 0); });
    m_jni.AddStaticMethod(kClass, "note", "(F)V", [this](host::JavaCall& c) { m_noted = c.Float(0); });
    // Same name and signature as the method above but in another class, so only the owning class
    // can tell the two ids apart.
    m_jni.AddStaticMethod("net/kalvero5/Other", "note", "(F)V", [](host::JavaCall&) {});
    m_env = m_jni.Env();
    m_cls = m_env->FindClass(kClass);
  }

  // A failed lookup returns null and leaves an exception pending, which must be cleared before the
  // next call into Java.
  jmethodID Id(const char* name, const char* sig) { return m_env->GetStaticMethodID(m_cls, name, sig); }

  host::JniEnvironment m_jni;
  JNIEnv* m_env = nullptr;
  jclass m_cls = nullptr;
  float m_noted = 0;
};

TEST_F(JniEnvTest, StaticCallsPassArgumentsInEveryForm) {
  jmethodID sum = Id("sum", "(IIF)I");
  ASSERT_NE(sum, nullptr);
  // C varargs widen the float to a double, so the environment must read it back as one.
  EXPECT_EQ(m_env->CallStaticIntMethod(m_cls, sum, 2, 3, 0.5f), 10);  // float through varargs
  jvalue args[3];
  args[0].i = 1;
  args[1].i = 1;
  args[2].f = 0.25f;
  // A jvalue array holds the float unwidened. Here 0.25 * 10 is cut to 2, giving 1 + 1 + 2 = 4.
  EXPECT_EQ(m_env->CallStaticIntMethodA(m_cls, sum, args), 4);
  EXPECT_TRUE(m_env->CallStaticBooleanMethod(m_cls, Id("flag", "(I)Z"), 1));
  EXPECT_FALSE(m_env->CallStaticBooleanMethod(m_cls, Id("flag", "(I)Z"), 0));
  m_env->CallStaticVoidMethod(m_cls, Id("note", "(F)V"), 1.75f);
  EXPECT_EQ(m_noted, 1.75f);

  jstring s = m_env->NewStringUTF("abc");
  auto bytes = static_cast<jbyteArray>(m_env->CallStaticObjectMethod(m_cls, Id("echo", "(Ljava/lang/String;I)[B"), s, 42));
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(m_env->GetArrayLength(bytes), 5);
  // One byte longer than the array and zeroed, which supplies the terminator the string comparison
  // needs.
  char out[6] = {};
  m_env->GetByteArrayRegion(bytes, 0, 5, reinterpret_cast<jbyte*>(out));
  EXPECT_STREQ(out, "abc42");
  EXPECT_EQ(m_env->CallStaticObjectMethod(m_cls, Id("echo", "(Ljava/lang/String;I)[B"), nullptr, 1), nullptr);
  EXPECT_FALSE(m_env->ExceptionCheck());
}

TEST_F(JniEnvTest, LookupsThatFailLeaveTheJvmsExceptions) {
  // The method exists only as (IIF)I, so a matching name with another signature must still fail.
  EXPECT_EQ(Id("sum", "(II)I"), nullptr);
  EXPECT_TRUE(m_env->ExceptionCheck());
  EXPECT_NE(m_jni.PendingException().find("NoSuchMethodError"), std::string::npos);
  m_env->ExceptionClear();
  EXPECT_EQ(m_env->FindClass("java/lang/Missing"), nullptr);
  EXPECT_NE(m_jni.PendingException().find("NoClassDefFoundError"), std::string::npos);
  m_env->ExceptionClear();

  // A region outside the array copies nothing and throws.
  jbyteArray a = m_env->NewByteArray(4);
  jbyte buf[8];
  memset(buf, 0x55, sizeof buf);
  // Start 2 plus length 4 ends at 6, past the 4 elements. Two bytes would fit, but the fill
  // pattern in the first shows that no partial copy happens.
  m_env->GetByteArrayRegion(a, 2, 4, buf);
  EXPECT_TRUE(m_env->ExceptionCheck());
  EXPECT_EQ(buf[0], 0x55);
  m_env->ExceptionClear();
}

TEST_F(JniEnvTest, ReferencesLiveInFramesAndGlobalsUntilDeleted) {
  // SetUp may already hold local references, so the counts are taken relative to this one.
  const int base = m_jni.LiveLocalRefs();
  m_jni.PushLocalFrame();
  jstring s = m_env->NewStringUTF("x");
  jobject g = m_env->NewGlobalRef(s);
  // The global reference does not add to the local count.
  EXPECT_EQ(m_jni.LiveLocalRefs(), base + 1);
  EXPECT_EQ(m_env->GetObjectRefType(s), JNILocalRefType);
  EXPECT_EQ(m_env->GetObjectRefType(g), JNIGlobalRefType);
  EXPECT_TRUE(m_env->IsSameObject(s, g));
  m_jni.PopLocalFrame();
  EXPECT_EQ(m_jni.LiveLocalRefs(), base);
  // The local handle dies with its frame, while the string itself lives on through the global one
  // and is read from it below.
  EXPECT_EQ(m_env->GetObjectRefType(s), JNIInvalidRefType);
  const char* chars = m_env->GetStringUTFChars(static_cast<jstring>(g), nullptr);
  EXPECT_STREQ(chars, "x");
  m_env->ReleaseStringUTFChars(static_cast<jstring>(g), chars);
  EXPECT_EQ(m_jni.LiveGlobalRefs(), 1);
  m_env->DeleteGlobalRef(g);
  EXPECT_EQ(m_jni.LiveGlobalRefs(), 0);
  // Deleting a null reference must be accepted without stopping the process.
  m_env->DeleteLocalRef(nullptr);
}

TEST_F(JniEnvTest, UnimplementedEntriesStopNamingThemselves) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the environment and
    // class are passed in.
    void (*call)(JNIEnv*, jclass);
  };
  // The name is that of the function table entry reached, not always of the wrapper called: the
  // variadic CallStaticLongMethod goes through CallStaticLongMethodV.
  const Case cases[] = {
      {"GetFieldID", [](JNIEnv* e, jclass c) { e->GetFieldID(c, "f", "I"); }},
      {"CallStaticLongMethodV", [](JNIEnv* e, jclass c) { e->CallStaticLongMethod(c, nullptr); }},
      {"MonitorEnter", [](JNIEnv* e, jclass c) { e->MonitorEnter(c); }},
      {"NewIntArray", [](JNIEnv* e, jclass) { e->NewIntArray(3); }},
      {"GetJavaVM", [](JNIEnv* e, jclass) {
         JavaVM* vm;
         e->GetJavaVM(&vm);
       }},
      {"GetModule", [](JNIEnv* e, jclass c) { e->GetModule(c); }},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(c.call(m_env, m_cls), std::string("host JNI: ") + c.name + " is not implemented") << c.name;
}

TEST_F(JniEnvTest, MisuseTheJvmWouldRefuseStops) {
  jmethodID sum = Id("sum", "(IIF)I");
  jmethodID other = m_env->GetStaticMethodID(m_env->FindClass("net/kalvero5/Other"), "note", "(F)V");
  // Each of these runs in a child process, so the deleted reference or pending exception of one
  // case does not reach the next.
  EXPECT_DEATH(
      {
        jstring s = m_env->NewStringUTF("x");
        m_env->DeleteLocalRef(s);
        m_env->GetStringUTFLength(s);
      },
      "not live");
  EXPECT_DEATH(
      {
        jobject g = m_env->NewGlobalRef(m_cls);
        m_env->DeleteLocalRef(g);
      },
      "DeleteLocalRef of a global reference");
  // The id belongs to the right class, but sum returns an int and is called through the void form.
  EXPECT_DEATH(m_env->CallStaticVoidMethod(m_cls, sum, 1, 2, 3.0f), "returns 'I'");
  EXPECT_DEATH(m_env->CallStaticVoidMethod(m_cls, other, 1.0f), "is not a method of");
  EXPECT_DEATH(m_env->CallStaticVoidMethod(m_cls, nullptr), "null method id");
  // The failed lookup sets up the case: its exception is still pending when an otherwise valid
  // call follows.
  EXPECT_DEATH(
      {
        Id("missing", "()V");
        m_env->CallStaticIntMethod(m_cls, sum, 1, 2, 3.0f);
      },
      "with a Java exception pending");
  // GetVersion takes no arguments that could be wrong, so the calling thread is the one thing left
  // to refuse.
  EXPECT_DEATH(std::thread([&] { m_env->GetVersion(); }).join(), "from a thread that does not own");
}

}  // namespace
