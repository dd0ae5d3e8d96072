/*
 * Keeps the list of steps that registrar objects fill in and hands it out as one array sorted by
 * order.
 */
#include "DemoStep.h"

#include <algorithm>
#include <vector>

namespace demo {

// A function-local static is built on first use, so a registrar in another source file can run
// before this file's own statics.
static std::vector<DemoStepInfo>& Registry() {
  static std::vector<DemoStepInfo> steps;
  return steps;
}

DemoStepRegistrar::DemoStepRegistrar(int order, const char* name, DemoStepFn fn) {
  auto& steps = Registry();
  steps.push_back({order, name, fn});
  std::stable_sort(steps.begin(), steps.end(), [](const DemoStepInfo& a, const DemoStepInfo& b) { return a.order < b.order; });
}

const DemoStepInfo* DemoSteps(int* count) {
  *count = static_cast<int>(Registry().size());
  return Registry().data();
}

}  // namespace demo
