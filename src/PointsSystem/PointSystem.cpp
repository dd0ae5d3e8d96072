#include "PointsSystem/PointSystem.h"

PointSystem::PointSystem() { ClearEvents(); }
PointSystem::~PointSystem() {}
// Not built yet: the event records.
void PointSystem::ClearEvents() {}
void PointSystem::RefreshFont() {}
