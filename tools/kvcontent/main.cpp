// kvcontent: builds the demo content folder that the host plays.
//   kvcontent demo <folder>
#include <cstdio>
#include <cstring>

#include "../demo/DemoStep.h"

int main(int argc, char** argv) {
  if (argc != 3 || strcmp(argv[1], "demo") != 0) {
    fprintf(stderr, "usage: %s demo <content-folder>\n", argv[0]);
    return 2;
  }
  demo::DemoContext ctx{argv[2]};
  int count = 0;
  const demo::DemoStepInfo* steps = demo::DemoSteps(&count);
  for (int i = 0; i < count; ++i) {
    if (!steps[i].fn(ctx)) {
      fprintf(stderr, "kvcontent: step '%s' failed\n", steps[i].name);
      return 1;
    }
  }
  printf("kvcontent: demo content written to %s (%d steps)\n", ctx.outDir.c_str(), count);
  return 0;
}
