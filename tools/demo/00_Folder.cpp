// The content folder itself.
#include "DemoStep.h"
#include "content/ByteWriter.h"

KV_DEMO_STEP(0, "content folder") { return content::MakeDirs(ctx.outDir); }
