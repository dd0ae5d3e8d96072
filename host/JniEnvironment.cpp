/*
 * Stands in for a Java virtual machine, giving native code a JNIEnv whose function table leads
 * back to this class. Entries check the calling thread and any pending exception, then work on
 * shared maps of classes, methods and references guarded by one recursive lock. Java objects are
 * held by shared pointers, and native code sees only numbered handles to them. A static call goes
 * from a table entry through CallStatic, which checks the method, unpacks the arguments and runs
 * the host's function with a JavaCall. Slots without an implementation, and misuse of references
 * or method ids, end the process with a message.
 */
#include "JniEnvironment.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "JniSlots.h"

namespace host {

// The class object native code gets refers back here through classInfo, which is how a jclass
// leads to its methods. The methods are allocated one by one because their addresses serve as
// jmethodIDs and must not move when the list grows.
struct JniEnvironment::JavaClass {
  std::string name;
  std::shared_ptr<JavaObject> object;
  std::vector<std::unique_ptr<JavaMethod>> statics;
};

namespace {

// Numbers the slots from the same list that yields kSlotNames, so an index and its name cannot
// drift apart.
enum Slot {
#define KV_SLOT_ENUM(n) kSlot_##n,
  KV_JNI_SLOTS(KV_SLOT_ENUM)
#undef KV_SLOT_ENUM
      kSlotCount
};

const char* const kSlotNames[] = {
#define KV_SLOT_NAME(n) #n,
    KV_JNI_SLOTS(KV_SLOT_NAME)
#undef KV_SLOT_NAME
};

// The table is four reserved pointers followed by the function pointers. A list of another length
// would leave some slot without its trap, or name one that does not exist.
static_assert(sizeof(JNINativeInterface_) == (4 + kSlotCount) * sizeof(void*),
              "the slot list does not match this JDK's jni.h");

// Flushes before aborting, so the name of the missing entry is not lost with the process.
[[noreturn]] void TrapHit(int slot) {
  fprintf(stderr, "host JNI: %s is not implemented by the desktop host\n", kSlotNames[slot]);
  fflush(stderr);
  abort();
}

// A trap with the exact type of its slot, so that no call goes through a mismatched pointer.
template <int I, typename F>
struct Trap;
// Matches slots with a fixed argument list. The slot number is a template argument, which gives
// each slot a function of its own that knows which entry was hit.
template <int I, typename R, typename... A>
struct Trap<I, R(JNICALL*)(A...)> {
  static R JNICALL Fn(A...) { TrapHit(I); }
};
// Matches the slots that take C variadic arguments, such as CallStaticIntMethod.
template <int I, typename R, typename... A>
struct Trap<I, R(JNICALL*)(A..., ...)> {
  static R JNICALL Fn(A..., ...) { TrapHit(I); }
};

// Handles are the reference number times this stride, so number 3 becomes 0x30. A value that is no
// multiple of 16 cannot have come from NewRef.
constexpr uint64_t kRefStride = 16;

// Rounds down, so 0x31 also gives 3; callers that must reject such a value test the remainder as
// well.
uint64_t RefId(jobject ref) { return reinterpret_cast<uintptr_t>(ref) / kRefStride; }

bool ParseSignature(const std::string& sig, std::vector<char>* params, char* returns) {
  size_t i = 0;
  if (sig.empty() || sig[i++] != '(') return false;
  auto parseType = [&](char* out) -> bool {
    if (i >= sig.size()) return false;
    char c = sig[i];
    // An array is consumed with its element type, whatever its depth: "[[I" is one parameter, not
    // three.
    if (c == '[') {
      while (i < sig.size() && sig[i] == '[') ++i;
      if (i >= sig.size()) return false;
      if (sig[i] == 'L') {
        size_t end = sig.find(';', i);
        if (end == std::string::npos) return false;
        i = end + 1;
      } else if (strchr("ZBCSIJFD", sig[i])) {
        ++i;
      } else {
        return false;
      }
      *out = 'L';
      return true;
    }
    if (c == 'L') {
      size_t end = sig.find(';', i);
      if (end == std::string::npos) return false;
      i = end + 1;
      *out = 'L';
      return true;
    }
    if (strchr("ZBCSIJFD", c)) {
      ++i;
      *out = c;
      return true;
    }
    return false;
  };
  while (i < sig.size() && sig[i] != ')') {
    char t;
    if (!parseType(&t)) return false;
    params->push_back(t);
  }
  // The loop also ends when the text runs out, so a signature without its closing parenthesis is
  // caught here.
  if (i >= sig.size()) return false;
  ++i;  // ')'
  // V is accepted only as a result; parseType rejects it, and so a void parameter fails.
  if (i < sig.size() && sig[i] == 'V') {
    *returns = 'V';
    ++i;
  } else if (!parseType(returns)) {
    return false;
  }
  // Anything left after the result makes the signature invalid, as in "()VI".
  return i == sig.size();
}

JniEnvironment& Host(JNIEnv* env) { return JniEnvironment::From(env); }

// ---- the implemented entries ----------------------------------------------------------------

jint JNICALL GetVersion(JNIEnv* env) {
  Host(env).CheckCall(env, "GetVersion");
  return JNI_VERSION_1_6;
}

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
  Host(env).CheckCall(env, "FindClass");
  return Host(env).FindClassByName(name);
}

// The exception queries, and the calls that release something, pass true to CheckCall: native code
// has to be able to inspect an exception and clean up while it is pending.
jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
  Host(env).CheckCall(env, "ExceptionOccurred", true);
  return static_cast<jthrowable>(Host(env).PendingThrowable());
}

void JNICALL ExceptionDescribe(JNIEnv* env) {
  Host(env).CheckCall(env, "ExceptionDescribe", true);
  if (Host(env).ExceptionPending()) fprintf(stderr, "host JNI: exception %s\n", Host(env).PendingException().c_str());
}

void JNICALL ExceptionClear(JNIEnv* env) {
  Host(env).CheckCall(env, "ExceptionClear", true);
  Host(env).ClearException();
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
  Host(env).CheckCall(env, "ExceptionCheck", true);
  return Host(env).ExceptionPending() ? JNI_TRUE : JNI_FALSE;
}

// Goes straight to Fatal without CheckCall, so the native code's own message is printed whatever
// state the thread is in.
void JNICALL FatalError(JNIEnv* env, const char* msg) {
  Host(env).Fatal("FatalError from native code: %s", msg ? msg : "");
}

jobject JNICALL NewGlobalRef(JNIEnv* env, jobject ref) {
  Host(env).CheckCall(env, "NewGlobalRef");
  // The new reference shares the object, so it stays alive after the local reference it was made
  // from is gone. A null reference gives null.
  auto obj = Host(env).ObjectOf(ref, "NewGlobalRef");
  return obj ? Host(env).NewRef(obj, JniEnvironment::RefKind::Global) : nullptr;
}

void JNICALL DeleteGlobalRef(JNIEnv* env, jobject ref) {
  Host(env).CheckCall(env, "DeleteGlobalRef", true);
  Host(env).DeleteRef(ref, JniEnvironment::RefKind::Global, "DeleteGlobalRef");
}

void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
  Host(env).CheckCall(env, "DeleteLocalRef", true);
  Host(env).DeleteRef(ref, JniEnvironment::RefKind::Local, "DeleteLocalRef");
}

jboolean JNICALL IsSameObject(JNIEnv* env, jobject a, jobject b) {
  Host(env).CheckCall(env, "IsSameObject");
  // Compares the objects and not the handles, so a local and a global reference to one object are
  // the same. Two nulls are the same as well.
  return Host(env).ObjectOf(a, "IsSameObject") == Host(env).ObjectOf(b, "IsSameObject") ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL NewLocalRef(JNIEnv* env, jobject ref) {
  Host(env).CheckCall(env, "NewLocalRef");
  auto obj = Host(env).ObjectOf(ref, "NewLocalRef");
  return obj ? Host(env).NewRef(obj, JniEnvironment::RefKind::Local) : nullptr;
}

jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint) {
  Host(env).CheckCall(env, "EnsureLocalCapacity");
  // Zero is JNI_OK. Local frames are growable lists, so there is no capacity to reserve.
  return 0;
}

jmethodID JNICALL GetStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* sig) {
  Host(env).CheckCall(env, "GetStaticMethodID");
  return Host(env).FindStaticMethod(cls, name, sig);
}

// Generates the three forms of a static call for one result type. The V form copies its va_list
// because a va_list parameter may have decayed to a pointer, as on x86-64, and its address would
// then have the wrong type; the copy is a real va_list that CallStatic can read through a pointer.
// The A form passes an array instead and leaves the va_list null.
#define KV_STATIC_CALLS(Name, type, kind, member)                                                          \
  type JNICALL CallStatic##Name##MethodV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {            \
    va_list copy;                                                                                          \
    va_copy(copy, args);                                                                                   \
    jvalue r = Host(env).CallStatic(cls, id, kind, "CallStatic" #Name "MethodV", &copy, nullptr);          \
    va_end(copy);                                                                                          \
    return member;                                                                                         \
  }                                                                                                        \
  type JNICALL CallStatic##Name##Method(JNIEnv* env, jclass cls, jmethodID id, ...) {                      \
    va_list args;                                                                                          \
    va_start(args, id);                                                                                    \
    jvalue r = Host(env).CallStatic(cls, id, kind, "CallStatic" #Name "Method", &args, nullptr);           \
    va_end(args);                                                                                          \
    return member;                                                                                         \
  }                                                                                                        \
  type JNICALL CallStatic##Name##MethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {      \
    jvalue r = Host(env).CallStatic(cls, id, kind, "CallStatic" #Name "MethodA", nullptr, args);           \
    return member;                                                                                         \
  }

KV_STATIC_CALLS(Object, jobject, 'L', r.l)
KV_STATIC_CALLS(Boolean, jboolean, 'Z', r.z)
KV_STATIC_CALLS(Int, jint, 'I', r.i)
#undef KV_STATIC_CALLS

void JNICALL CallStaticVoidMethodV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {
  // The void forms are written out because they have no union member to return; the copy is needed
  // for the same reason as in the macro.
  va_list copy;
  va_copy(copy, args);
  Host(env).CallStatic(cls, id, 'V', "CallStaticVoidMethodV", &copy, nullptr);
  va_end(copy);
}
void JNICALL CallStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID id, ...) {
  va_list args;
  va_start(args, id);
  Host(env).CallStatic(cls, id, 'V', "CallStaticVoidMethod", &args, nullptr);
  va_end(args);
}
void JNICALL CallStaticVoidMethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
  Host(env).CallStatic(cls, id, 'V', "CallStaticVoidMethodA", nullptr, args);
}

// For entries where null is an error: it never returns a null object or one of another kind, so
// callers use the result unchecked. The shared pointer also keeps the object alive for the rest of
// the entry.
std::shared_ptr<JavaObject> Expect(JNIEnv* env, jobject ref, JavaObject::Kind kind, const char* entry) {
  auto obj = Host(env).ObjectOf(ref, entry);
  if (!obj) Host(env).Fatal("%s with a null reference", entry);
  if (obj->kind != kind) Host(env).Fatal("%s with a reference of the wrong kind", entry);
  return obj;
}

jstring JNICALL NewStringUTF(JNIEnv* env, const char* utf) {
  Host(env).CheckCall(env, "NewStringUTF");
  if (!utf) return nullptr;
  return Host(env).NewString(utf);
}

jsize JNICALL GetStringUTFLength(JNIEnv* env, jstring str) {
  Host(env).CheckCall(env, "GetStringUTFLength");
  return static_cast<jsize>(Expect(env, str, JavaObject::Kind::String, "GetStringUTFLength")->text.size());
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy) {
  Host(env).CheckCall(env, "GetStringUTFChars");
  auto obj = Expect(env, str, JavaObject::Kind::String, "GetStringUTFChars");
  if (isCopy) *isCopy = JNI_TRUE;
  // Hands out a malloc copy which the native side owns until it calls ReleaseStringUTFChars, where
  // free matches strdup. Changes made to it do not reach the string.
  return strdup(obj->text.c_str());
}

void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars) {
  Host(env).CheckCall(env, "ReleaseStringUTFChars", true);
  Expect(env, str, JavaObject::Kind::String, "ReleaseStringUTFChars");
  free(const_cast<char*>(chars));
}

jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
  Host(env).CheckCall(env, "GetArrayLength");
  return static_cast<jsize>(Expect(env, array, JavaObject::Kind::ByteArray, "GetArrayLength")->bytes.size());
}

jbyteArray JNICALL NewByteArray(JNIEnv* env, jsize len) {
  Host(env).CheckCall(env, "NewByteArray");
  // Tested before the cast, since a negative length turned into size_t would ask for an enormous
  // array.
  if (len < 0) {
    Host(env).Throw("java/lang/NegativeArraySizeException", std::to_string(len));
    return nullptr;
  }
  // The vector's elements start at zero, as those of a new Java array do.
  return Host(env).NewByteArray(std::vector<uint8_t>(static_cast<size_t>(len)));
}

jbyte* JNICALL GetByteArrayElements(JNIEnv* env, jbyteArray array, jboolean* isCopy) {
  Host(env).CheckCall(env, "GetByteArrayElements");
  auto obj = Expect(env, array, JavaObject::Kind::ByteArray, "GetByteArrayElements");
  if (isCopy) *isCopy = JNI_TRUE;
  // The extra byte keeps the request above zero: malloc(0) may return null, which native code
  // would read as a failure for an empty array.
  auto* copy = static_cast<jbyte*>(malloc(obj->bytes.size() + 1));
  if (copy && !obj->bytes.empty()) memcpy(copy, obj->bytes.data(), obj->bytes.size());
  return copy;
}

void JNICALL ReleaseByteArrayElements(JNIEnv* env, jbyteArray array, jbyte* elems, jint mode) {
  Host(env).CheckCall(env, "ReleaseByteArrayElements", true);
  auto obj = Expect(env, array, JavaObject::Kind::ByteArray, "ReleaseByteArrayElements");
  // Mode 0 copies the elements back and frees them, JNI_COMMIT copies and keeps the buffer for
  // further use, and JNI_ABORT frees it and drops the changes.
  if (mode != JNI_ABORT && elems && !obj->bytes.empty()) memcpy(obj->bytes.data(), elems, obj->bytes.size());
  if (mode != JNI_COMMIT) free(elems);
}

bool RegionInside(JNIEnv* env, const JavaObject& obj, jsize start, jsize len, const char* entry) {
  // The signs are tested first, then the sum is formed in size_t, where two large jsize values
  // cannot overflow. In an array of 10 bytes, 3 bytes at 8 give 11 and throw, while 2 bytes at 8
  // fit exactly. A length of 0 at the very end is allowed.
  if (start < 0 || len < 0 || static_cast<size_t>(start) + static_cast<size_t>(len) > obj.bytes.size()) {
    Host(env).Throw("java/lang/ArrayIndexOutOfBoundsException",
                    std::string(entry) + " of " + std::to_string(len) + " bytes at " + std::to_string(start) +
                        " in an array of " + std::to_string(obj.bytes.size()));
    return false;
  }
  return true;
}

void JNICALL GetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize len, jbyte* buf) {
  Host(env).CheckCall(env, "GetByteArrayRegion");
  auto obj = Expect(env, array, JavaObject::Kind::ByteArray, "GetByteArrayRegion");
  if (!RegionInside(env, *obj, start, len, "GetByteArrayRegion")) return;
  // A zero length skips memcpy, whose pointers have to be valid even when nothing is copied.
  if (len > 0) memcpy(buf, obj->bytes.data() + start, static_cast<size_t>(len));
}

void JNICALL SetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize len, const jbyte* buf) {
  Host(env).CheckCall(env, "SetByteArrayRegion");
  auto obj = Expect(env, array, JavaObject::Kind::ByteArray, "SetByteArrayRegion");
  if (!RegionInside(env, *obj, start, len, "SetByteArrayRegion")) return;
  if (len > 0) memcpy(obj->bytes.data() + start, buf, static_cast<size_t>(len));
}

}  // namespace

// ---- JavaCall -------------------------------------------------------------------------------

const jvalue& JavaCall::Arg(size_t i, char type) const {
  // A jvalue is a union without a tag, so reading it as another type would yield meaningless bits.
  // The method's parsed signature supplies the type to compare with.
  if (i >= m_args.size() || m_method.params[i] != type)
    m_env.Fatal("host method %s%s: argument %zu read as '%c'", m_method.name.c_str(), m_method.signature.c_str(), i,
                type);
  return m_args[i];
}

int JavaCall::Int(size_t i) const { return Arg(i, 'I').i; }
float JavaCall::Float(size_t i) const { return Arg(i, 'F').f; }

bool JavaCall::String(size_t i, std::string* out) const {
  auto obj = m_env.ObjectOf(Arg(i, 'L').l, "a host method");
  // A Java null answers false and leaves *out alone, which lets a host method tell it from an
  // empty string.
  if (!obj) return false;
  if (obj->kind != JavaObject::Kind::String)
    m_env.Fatal("host method %s: argument %zu is not a string", m_method.name.c_str(), i);
  if (out) *out = obj->text;
  return true;
}

void JavaCall::ReturnBytes(std::vector<uint8_t> bytes) {
  // Only the object is made here. CallStatic creates the reference to it after the host method
  // returns, and none at all if an exception is pending.
  auto obj = std::make_shared<JavaObject>();
  obj->kind = JavaObject::Kind::ByteArray;
  obj->bytes.assign(bytes.begin(), bytes.end());
  m_resultObject = std::move(obj);
}

void JavaCall::Throw(const std::string& className, const std::string& message) { m_env.Throw(className, message); }

// ---- JniEnvironment -------------------------------------------------------------------------

JniEnvironment::JniEnvironment() {
  // Comes before Current, which copies m_table into the thread's environment; in the other order
  // this thread would hold an unfilled table.
  InstallTable();
  Current();  // the creating thread's environment
}

JniEnvironment::~JniEnvironment() = default;

// A thread's first call in attaches it, as AttachCurrentThread would: its own JNIEnv (a copy
// of the table that names the thread), local frames and pending exception.
JniEnvironment::ThreadEnv& JniEnvironment::Current() const {
  // The lock is recursive because methods already holding it, such as NewRef and PopLocalFrame,
  // call in here.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto& slot = m_threads[std::this_thread::get_id()];
  if (!slot) {
    slot = std::make_unique<ThreadEnv>();
    slot->owner = std::this_thread::get_id();
    slot->table = m_table;
    // Gives this copy of the table its owner, which CheckCall compares with the running thread.
    // reserved0 came along with the copy and still names the shared JniEnvironment.
    slot->table.reserved1 = slot.get();
    slot->env.functions = &slot->table;
    // The base frame catches local references made outside any native call, so frames.back() is
    // valid from the start.
    slot->frames.emplace_back();
  }
  return *slot;
}

JNIEnv* JniEnvironment::Env() { return &Current().env; }

void JniEnvironment::DetachCurrentThread() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto it = m_threads.find(std::this_thread::get_id());
  if (it == m_threads.end()) return;
  // More than the base frame means a PushLocalFrame is still open, and native code further up the
  // stack could go on using references erased here.
  if (it->second->frames.size() > 1) Fatal("thread detached inside a native call");
  for (uint64_t id : it->second->frames.front()) m_refs.erase(id);
  m_threads.erase(it);
}

void JniEnvironment::InstallTable() {
// Every slot gets its trap first and the implemented entries then overwrite theirs, so this order
// must stay. To add an entry, assign it below; one left out still stops with its name.
#define KV_SLOT_TRAP(n) m_table.n = &Trap<kSlot_##n, decltype(JNINativeInterface_::n)>::Fn;
  KV_JNI_SLOTS(KV_SLOT_TRAP)
#undef KV_SLOT_TRAP
  m_table.reserved0 = this;
  m_table.GetVersion = GetVersion;
  m_table.FindClass = FindClass;
  m_table.ExceptionOccurred = ExceptionOccurred;
  m_table.ExceptionDescribe = ExceptionDescribe;
  m_table.ExceptionClear = ExceptionClear;
  m_table.ExceptionCheck = ExceptionCheck;
  m_table.FatalError = FatalError;
  m_table.NewGlobalRef = NewGlobalRef;
  m_table.DeleteGlobalRef = DeleteGlobalRef;
  m_table.DeleteLocalRef = DeleteLocalRef;
  m_table.IsSameObject = IsSameObject;
  m_table.NewLocalRef = NewLocalRef;
  m_table.EnsureLocalCapacity = EnsureLocalCapacity;
  m_table.GetStaticMethodID = GetStaticMethodID;
  m_table.CallStaticObjectMethod = CallStaticObjectMethod;
  m_table.CallStaticObjectMethodV = CallStaticObjectMethodV;
  m_table.CallStaticObjectMethodA = CallStaticObjectMethodA;
  m_table.CallStaticBooleanMethod = CallStaticBooleanMethod;
  m_table.CallStaticBooleanMethodV = CallStaticBooleanMethodV;
  m_table.CallStaticBooleanMethodA = CallStaticBooleanMethodA;
  m_table.CallStaticIntMethod = CallStaticIntMethod;
  m_table.CallStaticIntMethodV = CallStaticIntMethodV;
  m_table.CallStaticIntMethodA = CallStaticIntMethodA;
  m_table.CallStaticVoidMethod = CallStaticVoidMethod;
  m_table.CallStaticVoidMethodV = CallStaticVoidMethodV;
  m_table.CallStaticVoidMethodA = CallStaticVoidMethodA;
  m_table.NewStringUTF = NewStringUTF;
  m_table.GetStringUTFLength = GetStringUTFLength;
  m_table.GetStringUTFChars = GetStringUTFChars;
  m_table.ReleaseStringUTFChars = ReleaseStringUTFChars;
  m_table.GetArrayLength = GetArrayLength;
  // Qualified because the member function NewByteArray would otherwise hide the table entry of the
  // same name.
  m_table.NewByteArray = ::host::NewByteArray;
  m_table.GetByteArrayElements = GetByteArrayElements;
  m_table.ReleaseByteArrayElements = ReleaseByteArrayElements;
  m_table.GetByteArrayRegion = GetByteArrayRegion;
  m_table.SetByteArrayRegion = SetByteArrayRegion;
  // Written as a lambda inside a member function, which gives it access to the private m_lock and
  // m_refs.
  m_table.GetObjectRefType = [](JNIEnv* env, jobject ref) -> jobjectRefType {
    // Unknown references answer invalid instead of stopping: that is what the query is for.
    JniEnvironment& self = Host(env);
    self.CheckCall(env, "GetObjectRefType");
    if (!ref) return JNIInvalidRefType;
    std::lock_guard<std::recursive_mutex> hold(self.m_lock);
    auto it = self.m_refs.find(RefId(ref));
    // The remainder test is needed because RefId rounds down: a handle of 0x31 would otherwise
    // pass as live reference 3.
    if (reinterpret_cast<uintptr_t>(ref) % kRefStride != 0 || it == self.m_refs.end()) return JNIInvalidRefType;
    return it->second.kind == RefKind::Global ? JNIGlobalRefType : JNILocalRefType;
  };
}

JniEnvironment& JniEnvironment::From(JNIEnv* env) {
  // Works for any thread's environment, as each thread's table copy carries the same reserved0.
  return *static_cast<JniEnvironment*>(env->functions->reserved0);
}

// Does not return, and the checks throughout rely on that: code after a failed check assumes the
// condition holds.
void JniEnvironment::Fatal(const char* fmt, ...) const {
  va_list ap;
  va_start(ap, fmt);
  fprintf(stderr, "host JNI: ");
  vfprintf(stderr, fmt, ap);
  fprintf(stderr, "\n");
  va_end(ap);
  fflush(stderr);
  abort();
}

void JniEnvironment::CheckCall(JNIEnv* env, const char* entry, bool allowedWithException) const {
  // reserved1 names the thread the environment was made for, so a JNIEnv cached by one thread and
  // used on another is caught here.
  const auto* mine = static_cast<const ThreadEnv*>(env->functions->reserved1);
  if (!mine || mine->owner != std::this_thread::get_id())
    Fatal("%s called from a thread that does not own the environment", entry);
  CheckCall(entry, allowedWithException);
}

void JniEnvironment::CheckCall(const char* entry, bool allowedWithException) const {
  // The pending exception belongs to the running thread; one raised on another thread does not
  // stop this call.
  const ThreadEnv& self = Current();
  if (!allowedWithException && self.pending)
    Fatal("%s called with a Java exception pending (%s)", entry, self.pending->text.c_str());
}

void JniEnvironment::DefineClass(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Defining a class again keeps the first one, along with its methods and the references already
  // handed out.
  if (m_classes.count(name)) return;
  auto cls = std::make_unique<JavaClass>();
  cls->name = name;
  cls->object = std::make_shared<JavaObject>();
  cls->object->kind = JavaObject::Kind::Class;
  cls->object->text = name;
  // A plain pointer to a heap object owned by m_classes, so it stays valid when the unique_ptr is
  // moved into the map below.
  cls->object->classInfo = cls.get();
  m_classes[name] = std::move(cls);
}

void JniEnvironment::AddStaticMethod(const std::string& className, const std::string& name,
                                     const std::string& signature, JavaMethodFn fn) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Takes the lock a second time, which the recursive mutex permits, and lets a method be added
  // without defining its class first.
  DefineClass(className);
  JavaClass& cls = *m_classes[className];
  auto method = std::make_unique<JavaMethod>();
  method->owner = &cls;
  method->name = name;
  method->signature = signature;
  if (!ParseSignature(signature, &method->params, &method->returns))
    Fatal("bad signature %s for %s.%s", signature.c_str(), className.c_str(), name.c_str());
  method->fn = std::move(fn);
  // Adding a known name and signature replaces only the function. The JavaMethod stays in place,
  // so ids that native code has already looked up remain valid and reach the new function.
  // Overloads with another signature are kept apart.
  for (auto& m : cls.statics) {
    if (m->name == name && m->signature == signature) {
      m->fn = method->fn;
      return;
    }
  }
  m_methodIds.push_back(method.get());
  cls.statics.push_back(std::move(method));
}

jobject JniEnvironment::NewRef(std::shared_ptr<JavaObject> object, RefKind kind) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Numbers count up and are not handed out again, so a handle kept after its deletion is
  // recognised as dead instead of reaching a newer object.
  uint64_t id = m_nextRef++;
  m_refs[id] = RefEntry{std::move(object), kind};
  // Only local references are listed in a frame. Global ones live until DeleteRef removes them.
  if (kind == RefKind::Local) Current().frames.back().push_back(id);
  return reinterpret_cast<jobject>(static_cast<uintptr_t>(id * kRefStride));
}

// Stops the process on a handle that is not live, null included if its number was never issued;
// ObjectOf and DeleteRef therefore filter null out first. The result refers into m_refs and is
// good only until that entry is erased.
JniEnvironment::RefEntry& JniEnvironment::Resolve(jobject ref, const char* entry) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  uintptr_t raw = reinterpret_cast<uintptr_t>(ref);
  auto it = raw % kRefStride == 0 ? m_refs.find(raw / kRefStride) : m_refs.end();
  if (it == m_refs.end()) Fatal("%s with a reference that is not live (%p)", entry, static_cast<void*>(ref));
  return it->second;
}

std::shared_ptr<JavaObject> JniEnvironment::ObjectOf(jobject ref, const char* entry) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!ref) return nullptr;
  return Resolve(ref, entry).object;
}

void JniEnvironment::DeleteRef(jobject ref, RefKind kind, const char* entry) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!ref) return;
  RefEntry& e = Resolve(ref, entry);
  // A local reference passed to DeleteGlobalRef, or the reverse, stops here, since erasing it
  // would hide a mistake in the native code.
  if (e.kind != kind)
    Fatal("%s of a %s reference", entry, e.kind == RefKind::Global ? "global" : "local");
  // The number may remain in a local frame's list. Erasing it again when the frame is popped does
  // nothing, because no later reference gets the same number.
  m_refs.erase(RefId(ref));
}

jclass JniEnvironment::LocalClassRef(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto it = m_classes.find(name);
  // The host asks for classes it should have defined itself, so a missing one is fatal here.
  // FindClassByName serves native code and raises a Java exception instead.
  if (it == m_classes.end()) Fatal("no host class %s", name.c_str());
  return static_cast<jclass>(NewRef(it->second->object, RefKind::Local));
}

jclass JniEnvironment::FindClassByName(const char* name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto it = name ? m_classes.find(name) : m_classes.end();
  if (it == m_classes.end()) {
    // The lookup fails in the Java way: the caller gets null and must clear the exception before
    // most further calls.
    Throw("java/lang/NoClassDefFoundError", name ? name : "(null)");
    return nullptr;
  }
  return static_cast<jclass>(NewRef(it->second->object, RefKind::Local));
}

jstring JniEnvironment::NewString(const std::string& utf) {
  auto obj = std::make_shared<JavaObject>();
  obj->kind = JavaObject::Kind::String;
  obj->text = utf;
  return static_cast<jstring>(NewRef(std::move(obj), RefKind::Local));
}

jbyteArray JniEnvironment::NewByteArray(std::vector<uint8_t> bytes) {
  auto obj = std::make_shared<JavaObject>();
  obj->kind = JavaObject::Kind::ByteArray;
  obj->bytes.assign(bytes.begin(), bytes.end());
  return static_cast<jbyteArray>(NewRef(std::move(obj), RefKind::Local));
}

void JniEnvironment::PushLocalFrame() { Current().frames.emplace_back(); }

// Ends the running thread's newest frame and drops the local references made in it. An object
// survives if a global reference or an outer frame still holds it.
void JniEnvironment::PopLocalFrame() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto& frames = Current().frames;
  // The base frame belongs to the thread and goes only when it detaches, so popping it means the
  // pushes and pops are unbalanced.
  if (frames.size() <= 1) Fatal("local frame popped without a push");
  for (uint64_t id : frames.back()) m_refs.erase(id);
  frames.pop_back();
}

// Counts over all threads, since m_refs is shared between them.
int JniEnvironment::LiveLocalRefs() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  int n = 0;
  for (const auto& [id, e] : m_refs)
    if (e.kind == RefKind::Local) ++n;
  return n;
}

int JniEnvironment::LiveGlobalRefs() const { return static_cast<int>(m_refs.size()) - LiveLocalRefs(); }

std::string JniEnvironment::PendingException() const {
  const auto& pending = Current().pending;
  return pending ? pending->text : std::string();
}

// Only records the exception for the running thread, replacing one already pending; control
// returns to the caller, which has to leave by itself. The class name is kept as text and need not
// be a defined class.
void JniEnvironment::Throw(const std::string& className, const std::string& message) {
  auto obj = std::make_shared<JavaObject>();
  obj->kind = JavaObject::Kind::Throwable;
  obj->text = className + ": " + message;
  Current().pending = std::move(obj);
}

jobject JniEnvironment::PendingThrowable() {
  auto pending = Current().pending;
  // Each call makes a new local reference and leaves the exception pending until it is cleared.
  return pending ? NewRef(pending, RefKind::Local) : nullptr;
}

const JavaMethod& JniEnvironment::MethodOf(jmethodID id, const char* entry) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Compares addresses without following the id, so a garbage value ends in a message and not in a
  // stray read.
  for (const JavaMethod* m : m_methodIds)
    if (reinterpret_cast<jmethodID>(const_cast<JavaMethod*>(m)) == id) return *m;
  Fatal("%s with a method id that is not one (%p)", entry, static_cast<void*>(id));
}

jmethodID JniEnvironment::FindStaticMethod(jclass cls, const char* name, const char* signature) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto obj = ObjectOf(cls, "GetStaticMethodID");
  if (!obj || obj->kind != JavaObject::Kind::Class) Fatal("GetStaticMethodID without a class");
  const auto* info = static_cast<const JavaClass*>(obj->classInfo);
  // Name and signature must both match exactly, which keeps overloads apart.
  for (const auto& m : info->statics)
    if (name && signature && m->name == name && m->signature == signature) return reinterpret_cast<jmethodID>(m.get());
  Throw("java/lang/NoSuchMethodError", info->name + "." + (name ? name : "(null)") + (signature ? signature : ""));
  return nullptr;
}

jvalue JniEnvironment::CallStatic(jclass cls, jmethodID id, char returnKind, const char* entry, va_list* va,
                                  const jvalue* a) {
  // Held while the host method runs, so Java calls from different threads take turns. The method
  // may call back into the environment on this thread, but it must not wait for another thread
  // that needs the environment.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  CheckCall(entry);
  auto obj = ObjectOf(cls, entry);
  if (!obj || obj->kind != JavaObject::Kind::Class) Fatal("%s without a class", entry);
  if (!id) Fatal("%s with a null method id", entry);
  const JavaMethod& method = MethodOf(id, entry);
  // A method id belongs to one class, so an id looked up on another class is refused even if that
  // class has a method of the same name.
  if (method.owner != obj->classInfo)
    Fatal("%s: %s%s is not a method of %s", entry, method.name.c_str(), method.signature.c_str(), obj->text.c_str());
  char returns = method.returns == '[' ? 'L' : method.returns;
  // The CallStatic form must fit the signature: calling a method that ends in ")Z" through
  // CallStaticIntMethod stops here, before any argument is read.
  if (returns != returnKind)
    Fatal("%s on %s%s, which returns '%c'", entry, method.name.c_str(), method.signature.c_str(), method.returns);
  std::vector<jvalue> args(method.params.size());
  for (size_t i = 0; i < method.params.size(); ++i) {
    // Cleared first, so the bytes of the union that a small type does not set are zero.
    jvalue v{};
    if (a) {
      v = a[i];
    } else {
      // C promotes variadic arguments: the types smaller than int arrive as int, and float arrives
      // as double. Reading them as their own types would be undefined and could misplace the
      // arguments that follow.
      switch (method.params[i]) {
        case 'Z': v.z = static_cast<jboolean>(va_arg(*va, int)); break;
        case 'B': v.b = static_cast<jbyte>(va_arg(*va, int)); break;
        case 'C': v.c = static_cast<jchar>(va_arg(*va, int)); break;
        case 'S': v.s = static_cast<jshort>(va_arg(*va, int)); break;
        case 'I': v.i = va_arg(*va, jint); break;
        case 'J': v.j = va_arg(*va, jlong); break;
        case 'F': v.f = static_cast<jfloat>(va_arg(*va, double)); break;
        case 'D': v.d = va_arg(*va, double); break;
        default: v.l = va_arg(*va, jobject); break;
      }
    }
    if (method.params[i] == 'L' && v.l) Resolve(v.l, entry);  // a dead argument stops here
    args[i] = v;
  }
  JavaCall call(*this, method, std::move(args));
  method.fn(call);
  jvalue r = call.Result();
  // An object result becomes a local reference in the caller's current frame. With an exception
  // pending, the result is null even if the host method had set one.
  if (returnKind == 'L') r.l = call.ResultObject() && !Current().pending ? NewRef(call.ResultObject(), RefKind::Local) : nullptr;
  return r;
}

}  // namespace host
