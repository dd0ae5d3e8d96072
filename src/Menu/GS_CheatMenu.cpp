#include "Menu/GS_CheatMenu.h"

// Not built yet: the property editor screen.
void GS_CheatMenu::Update() {}
