// The Java package and the five host classes the engine's entry points are named for.
#pragma once

namespace host::java {

constexpr const char kActivity[] = "net/kalvero5/Kalvero5";
constexpr const char kSurfaceView[] = "net/kalvero5/Kalvero5GLSurfaceView";
constexpr const char kRenderer[] = "net/kalvero5/Kalvero5Renderer";
constexpr const char kMediaPlayer[] = "net/kalvero5/BVMediaPlayer";
constexpr const char kResLoader[] = "net/kalvero5/BVResLoader";

}  // namespace host::java

// The exported name of a native method: Java_<package with underscores>_<class>_<method>.
#define KV_HOST_JNI_NAME(cls, method) "Java_net_kalvero5_" #cls "_" #method
