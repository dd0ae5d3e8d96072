/*
 * Gives the state an empty update, so it never moves on by itself.
 */
#include "GameStates/GS_Error.h"

void GS_Error::Update() {}
