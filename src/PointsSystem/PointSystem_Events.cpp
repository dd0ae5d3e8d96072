// Race events of the cars. Not built yet: nothing is scored.
#include "PointsSystem/PointSystem.h"

void PointSystem::ManageEvent(EEvent, CCar&, int) {}
void PointSystem::MarkTimeExpMultiplierCall(int) {}
void PointSystem::ResetTimeExpMultipliers() {}
