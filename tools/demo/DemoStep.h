// The demo content is built by steps, one file each, run in order by the CLI. A feature
// adds its file with KV_DEMO_STEP and nothing else changes.
#pragma once
#include <string>

namespace demo {

struct DemoContext {
  std::string outDir;  // the content folder the host serves assets from
};

using DemoStepFn = bool (*)(DemoContext&);

struct DemoStepRegistrar {
  DemoStepRegistrar(int order, const char* name, DemoStepFn fn);
};

struct DemoStepInfo {
  int order;
  const char* name;
  DemoStepFn fn;
};
// Registered steps, sorted by order.
const DemoStepInfo* DemoSteps(int* count);

}  // namespace demo

#define KV_DEMO_STEP_CAT2(a, b) a##b
#define KV_DEMO_STEP_CAT(a, b) KV_DEMO_STEP_CAT2(a, b)
// KV_DEMO_STEP(order, "name") { ... return true; }  -- ctx is the DemoContext&.
#define KV_DEMO_STEP(order, name)                                                                   \
  static bool KV_DEMO_STEP_CAT(DemoStepFn_, __LINE__)(demo::DemoContext & ctx);                     \
  static demo::DemoStepRegistrar KV_DEMO_STEP_CAT(s_demoStep_, __LINE__)(order, name,               \
                                                                          KV_DEMO_STEP_CAT(DemoStepFn_, __LINE__)); \
  static bool KV_DEMO_STEP_CAT(DemoStepFn_, __LINE__)(demo::DemoContext & ctx)
