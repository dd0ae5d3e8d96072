#include "CFG.h"

// The table is compiled in; there is nothing to parse.
int CFG::Parse() { return 0; }
