// Every function slot of the JDK's JNINativeInterface_ in table order (after the four
// reserved words). The host builds a trap for each and replaces those it implements.
#pragma once
#include <jni.h>

// An X-macro list: X is a parameter, so a caller passes the name of its own one-argument macro and
// gets it expanded once per slot name. Position carries the table index: after the four reserved
// words GetVersion is index 4, DefineClass 5, FindClass 6, and GetModule, the last here, 233. Each
// call family runs in threes: variadic, V (va_list), A (jvalue array). Swapping two names leaves
// the count unchanged, so a size check alone would not show it. Every line but the last needs its
// trailing backslash, and a // comment between them would swallow the rest of the list.
#define KV_JNI_SLOTS_BASE(X) \
  X(GetVersion) X(DefineClass) X(FindClass) X(FromReflectedMethod) X(FromReflectedField) \
  X(ToReflectedMethod) X(GetSuperclass) X(IsAssignableFrom) X(ToReflectedField) X(Throw) \
  X(ThrowNew) X(ExceptionOccurred) X(ExceptionDescribe) X(ExceptionClear) X(FatalError) \
  X(PushLocalFrame) X(PopLocalFrame) X(NewGlobalRef) X(DeleteGlobalRef) X(DeleteLocalRef) \
  X(IsSameObject) X(NewLocalRef) X(EnsureLocalCapacity) X(AllocObject) X(NewObject) X(NewObjectV) \
  X(NewObjectA) X(GetObjectClass) X(IsInstanceOf) X(GetMethodID) X(CallObjectMethod) \
  X(CallObjectMethodV) X(CallObjectMethodA) X(CallBooleanMethod) X(CallBooleanMethodV) \
  X(CallBooleanMethodA) X(CallByteMethod) X(CallByteMethodV) X(CallByteMethodA) X(CallCharMethod) \
  X(CallCharMethodV) X(CallCharMethodA) X(CallShortMethod) X(CallShortMethodV) X(CallShortMethodA) \
  X(CallIntMethod) X(CallIntMethodV) X(CallIntMethodA) X(CallLongMethod) X(CallLongMethodV) \
  X(CallLongMethodA) X(CallFloatMethod) X(CallFloatMethodV) X(CallFloatMethodA) X(CallDoubleMethod) \
  X(CallDoubleMethodV) X(CallDoubleMethodA) X(CallVoidMethod) X(CallVoidMethodV) X(CallVoidMethodA) \
  X(CallNonvirtualObjectMethod) X(CallNonvirtualObjectMethodV) X(CallNonvirtualObjectMethodA) \
  X(CallNonvirtualBooleanMethod) X(CallNonvirtualBooleanMethodV) X(CallNonvirtualBooleanMethodA) \
  X(CallNonvirtualByteMethod) X(CallNonvirtualByteMethodV) X(CallNonvirtualByteMethodA) \
  X(CallNonvirtualCharMethod) X(CallNonvirtualCharMethodV) X(CallNonvirtualCharMethodA) \
  X(CallNonvirtualShortMethod) X(CallNonvirtualShortMethodV) X(CallNonvirtualShortMethodA) \
  X(CallNonvirtualIntMethod) X(CallNonvirtualIntMethodV) X(CallNonvirtualIntMethodA) \
  X(CallNonvirtualLongMethod) X(CallNonvirtualLongMethodV) X(CallNonvirtualLongMethodA) \
  X(CallNonvirtualFloatMethod) X(CallNonvirtualFloatMethodV) X(CallNonvirtualFloatMethodA) \
  X(CallNonvirtualDoubleMethod) X(CallNonvirtualDoubleMethodV) X(CallNonvirtualDoubleMethodA) \
  X(CallNonvirtualVoidMethod) X(CallNonvirtualVoidMethodV) X(CallNonvirtualVoidMethodA) \
  X(GetFieldID) X(GetObjectField) X(GetBooleanField) X(GetByteField) X(GetCharField) \
  X(GetShortField) X(GetIntField) X(GetLongField) X(GetFloatField) X(GetDoubleField) \
  X(SetObjectField) X(SetBooleanField) X(SetByteField) X(SetCharField) X(SetShortField) \
  X(SetIntField) X(SetLongField) X(SetFloatField) X(SetDoubleField) X(GetStaticMethodID) \
  X(CallStaticObjectMethod) X(CallStaticObjectMethodV) X(CallStaticObjectMethodA) \
  X(CallStaticBooleanMethod) X(CallStaticBooleanMethodV) X(CallStaticBooleanMethodA) \
  X(CallStaticByteMethod) X(CallStaticByteMethodV) X(CallStaticByteMethodA) X(CallStaticCharMethod) \
  X(CallStaticCharMethodV) X(CallStaticCharMethodA) X(CallStaticShortMethod) \
  X(CallStaticShortMethodV) X(CallStaticShortMethodA) X(CallStaticIntMethod) \
  X(CallStaticIntMethodV) X(CallStaticIntMethodA) X(CallStaticLongMethod) X(CallStaticLongMethodV) \
  X(CallStaticLongMethodA) X(CallStaticFloatMethod) X(CallStaticFloatMethodV) \
  X(CallStaticFloatMethodA) X(CallStaticDoubleMethod) X(CallStaticDoubleMethodV) \
  X(CallStaticDoubleMethodA) X(CallStaticVoidMethod) X(CallStaticVoidMethodV) \
  X(CallStaticVoidMethodA) X(GetStaticFieldID) X(GetStaticObjectField) X(GetStaticBooleanField) \
  X(GetStaticByteField) X(GetStaticCharField) X(GetStaticShortField) X(GetStaticIntField) \
  X(GetStaticLongField) X(GetStaticFloatField) X(GetStaticDoubleField) X(SetStaticObjectField) \
  X(SetStaticBooleanField) X(SetStaticByteField) X(SetStaticCharField) X(SetStaticShortField) \
  X(SetStaticIntField) X(SetStaticLongField) X(SetStaticFloatField) X(SetStaticDoubleField) \
  X(NewString) X(GetStringLength) X(GetStringChars) X(ReleaseStringChars) X(NewStringUTF) \
  X(GetStringUTFLength) X(GetStringUTFChars) X(ReleaseStringUTFChars) X(GetArrayLength) \
  X(NewObjectArray) X(GetObjectArrayElement) X(SetObjectArrayElement) X(NewBooleanArray) \
  X(NewByteArray) X(NewCharArray) X(NewShortArray) X(NewIntArray) X(NewLongArray) X(NewFloatArray) \
  X(NewDoubleArray) X(GetBooleanArrayElements) X(GetByteArrayElements) X(GetCharArrayElements) \
  X(GetShortArrayElements) X(GetIntArrayElements) X(GetLongArrayElements) X(GetFloatArrayElements) \
  X(GetDoubleArrayElements) X(ReleaseBooleanArrayElements) X(ReleaseByteArrayElements) \
  X(ReleaseCharArrayElements) X(ReleaseShortArrayElements) X(ReleaseIntArrayElements) \
  X(ReleaseLongArrayElements) X(ReleaseFloatArrayElements) X(ReleaseDoubleArrayElements) \
  X(GetBooleanArrayRegion) X(GetByteArrayRegion) X(GetCharArrayRegion) X(GetShortArrayRegion) \
  X(GetIntArrayRegion) X(GetLongArrayRegion) X(GetFloatArrayRegion) X(GetDoubleArrayRegion) \
  X(SetBooleanArrayRegion) X(SetByteArrayRegion) X(SetCharArrayRegion) X(SetShortArrayRegion) \
  X(SetIntArrayRegion) X(SetLongArrayRegion) X(SetFloatArrayRegion) X(SetDoubleArrayRegion) \
  X(RegisterNatives) X(UnregisterNatives) X(MonitorEnter) X(MonitorExit) X(GetJavaVM) \
  X(GetStringRegion) X(GetStringUTFRegion) X(GetPrimitiveArrayCritical) \
  X(ReleasePrimitiveArrayCritical) X(GetStringCritical) X(ReleaseStringCritical) \
  X(NewWeakGlobalRef) X(DeleteWeakGlobalRef) X(ExceptionCheck) X(NewDirectByteBuffer) \
  X(GetDirectBufferAddress) X(GetDirectBufferCapacity) X(GetObjectRefType) X(GetModule)

// Later JDKs append slots; the table size check in JniEnvironment.cpp catches a mismatch.
#ifdef JNI_VERSION_19
#define KV_JNI_SLOTS_19(X) X(IsVirtualThread)
#else
// With a header older than JNI 19 the list still has to exist, because KV_JNI_SLOTS names it
// unconditionally. Empty, it adds nothing, and X is never asked for a member the header's struct
// does not have.
#define KV_JNI_SLOTS_19(X)
#endif
#ifdef JNI_VERSION_24
// A separate test from the one for 19, since a header may define JNI_VERSION_19 without
// JNI_VERSION_24. A header with both puts IsVirtualThread at index 234 and this slot at 235. A
// slot appended by a later JDK needs its own conditional list in the same way, added after this
// one.
#define KV_JNI_SLOTS_24(X) X(GetStringUTFLengthAsLong)
#else
// Empty for the same reason as the 19 list: the join below expands it whichever header is in use.
#define KV_JNI_SLOTS_24(X)
#endif

// Joins the lists in table order, oldest slots first, so the optional ones land at the end where
// the JDK appended them. Nothing separates the expansions, so X must bring its own comma,
// semicolon or operator. For example, an X that expands to +1, used as 0 KV_JNI_SLOTS(X), counts
// 230 slots with the base list alone, 231 with the 19 slot and 232 with both; the four reserved
// words are not included and must be added when comparing with the size of the whole table.
#define KV_JNI_SLOTS(X) KV_JNI_SLOTS_BASE(X) KV_JNI_SLOTS_19(X) KV_JNI_SLOTS_24(X)
