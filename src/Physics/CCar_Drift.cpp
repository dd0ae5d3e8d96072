// Drift and nitro. Not built yet: no drift starts and the input passes unchanged.
#include "Physics/CCar.h"

void CCar::UpdateDrift(int&) {}
void CCar::NotifyDriftEnd() {}
void CCar::ExitDrift() {}
void CCar::CheckForGripLost() {}
int CCar::UpdateNitro(int input) { return input; }
