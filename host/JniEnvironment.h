// The host's own JNI environment: a JDK function table whose entries the engine uses are
// implemented over a small object model (classes with static methods, strings, byte arrays,
// local and global references, pending exceptions). Every other entry stops the process
// with a message naming it, and so does any misuse the JVM's checked mode would refuse
// (a dead or wrong kind of reference, a call with an exception pending, a method id of
// another class, a return type that does not match, a JNIEnv used on another thread).
// Like a JVM it serves several threads: each gets its own JNIEnv, local frames and pending
// exception on its first call in; classes and global references are shared, and one lock
// serialises the object model and the host's Java methods.
#pragma once
#include <jni.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace host {

class JniEnvironment;
struct JavaObject;
struct JavaMethod;

// One call of a host-implemented static Java method: its arguments, unpacked by the
// method's signature, and its result.
class JavaCall {
 public:
  JavaCall(JniEnvironment& env, const JavaMethod& method, std::vector<jvalue> args)
      : m_env(env), m_method(method), m_args(std::move(args)) {}

  size_t Count() const { return m_args.size(); }
  int Int(size_t i) const;
  float Float(size_t i) const;
  // A java.lang.String argument; false when the argument is null.
  bool String(size_t i, std::string* out) const;

  void ReturnInt(int v) { m_result.i = v; }
  void ReturnBool(bool v) { m_result.z = v ? JNI_TRUE : JNI_FALSE; }
  void ReturnBytes(std::vector<uint8_t> bytes);
  void ReturnNull() { m_resultObject.reset(); }
  // Leaves a Java exception pending for the caller (class name with slashes).
  void Throw(const std::string& className, const std::string& message);

  JniEnvironment& Env() { return m_env; }
  const jvalue& Result() const { return m_result; }
  const std::shared_ptr<JavaObject>& ResultObject() const { return m_resultObject; }

 private:
  const jvalue& Arg(size_t i, char type) const;

  JniEnvironment& m_env;
  const JavaMethod& m_method;
  std::vector<jvalue> m_args;
  jvalue m_result{};
  std::shared_ptr<JavaObject> m_resultObject;
};

using JavaMethodFn = std::function<void(JavaCall&)>;

class JniEnvironment {
 public:
  JniEnvironment();
  ~JniEnvironment();
  JniEnvironment(const JniEnvironment&) = delete;
  JniEnvironment& operator=(const JniEnvironment&) = delete;

  // The calling thread's environment (attached on its first use).
  JNIEnv* Env();
  // Forgets the calling thread's environment; its base frame's local references go.
  void DetachCurrentThread();
  static JniEnvironment& From(JNIEnv* env);

  // Classes are named with slashes ("net/kalvero5/BVResLoader"). Adding a method declares
  // its class when new; a signature it cannot parse stops the process.
  void DefineClass(const std::string& name);
  void AddStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                       JavaMethodFn fn);

  // A new local reference to a class, as a static native method receives it.
  jclass LocalClassRef(const std::string& name);
  jstring NewString(const std::string& utf);
  jbyteArray NewByteArray(std::vector<uint8_t> bytes);

  // Local references made while a native call runs are released when it returns, as the
  // JVM does; the host brackets every call into the engine with these.
  void PushLocalFrame();
  void PopLocalFrame();

  int LiveLocalRefs() const;
  int LiveGlobalRefs() const;
  bool ExceptionPending() const { return Current().pending != nullptr; }
  std::string PendingException() const;
  void ClearException() { Current().pending.reset(); }
  void Throw(const std::string& className, const std::string& message);

  [[noreturn]] void Fatal(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

  // Internal to the table's entries.
  enum class RefKind { Local, Global };
  struct RefEntry {
    std::shared_ptr<JavaObject> object;
    RefKind kind;
  };
  jobject NewRef(std::shared_ptr<JavaObject> object, RefKind kind);
  // The live entry behind a reference; a dead or unknown one stops the process.
  RefEntry& Resolve(jobject ref, const char* entry);
  std::shared_ptr<JavaObject> ObjectOf(jobject ref, const char* entry);  // null stays null
  void DeleteRef(jobject ref, RefKind kind, const char* entry);
  const JavaMethod& MethodOf(jmethodID id, const char* entry) const;
  jmethodID FindStaticMethod(jclass cls, const char* name, const char* signature);
  jclass FindClassByName(const char* name);
  jvalue CallStatic(jclass cls, jmethodID id, char returnKind, const char* entry, va_list* va, const jvalue* a);
  // Also stops when env is not the calling thread's.
  void CheckCall(JNIEnv* env, const char* entry, bool allowedWithException = false) const;
  void CheckCall(const char* entry, bool allowedWithException = false) const;
  mutable std::recursive_mutex m_lock;
  jobject PendingThrowable();

 private:
  struct JavaClass;
  struct ThreadEnv {
    JNINativeInterface_ table{};  // reserved1 names this thread's entry
    JNIEnv env{};
    std::thread::id owner;
    std::vector<std::vector<uint64_t>> frames;  // local refs by frame; frame 0 is the base
    std::shared_ptr<JavaObject> pending;
  };
  void InstallTable();
  ThreadEnv& Current() const;

  JNINativeInterface_ m_table{};
  mutable std::map<std::thread::id, std::unique_ptr<ThreadEnv>> m_threads;
  std::map<std::string, std::unique_ptr<JavaClass>> m_classes;
  std::unordered_map<uint64_t, RefEntry> m_refs;
  uint64_t m_nextRef = 1;
  std::vector<const JavaMethod*> m_methodIds;
};

// The JNI view of objects: a class, a string, a byte array or a thrown exception.
struct JavaObject {
  enum class Kind { Class, String, ByteArray, Throwable } kind;
  std::string text;            // class name, string contents, exception class and message
  std::vector<jbyte> bytes;    // byte array contents
  const void* classInfo = nullptr;
};

struct JavaMethod {
  const void* owner;  // its class
  std::string name;
  std::string signature;
  std::vector<char> params;  // 'Z' 'B' 'C' 'S' 'I' 'J' 'F' 'D', 'L' for every reference
  char returns;              // as params, or 'V'
  JavaMethodFn fn;
};

// Brackets one call into native code with a local frame.
class NativeCallScope {
 public:
  explicit NativeCallScope(JniEnvironment& env) : m_env(env) { m_env.PushLocalFrame(); }
  ~NativeCallScope() { m_env.PopLocalFrame(); }
  NativeCallScope(const NativeCallScope&) = delete;
  NativeCallScope& operator=(const NativeCallScope&) = delete;

 private:
  JniEnvironment& m_env;
};

}  // namespace host
