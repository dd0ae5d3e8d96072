// The scene scripts' assertions all name the scene scripts' source, whichever of their
// files logs them.
#pragma once
#include "Assert.h"

#define SCRIPT_ASSERT_AT(cond, func, line) ((cond) ? (void)0 : AssertFailed("src/Scripting/Scene_Script", func, line))
