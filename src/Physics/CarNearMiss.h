// The near-miss events of the player's car, shared by the car and traffic collisions.
#pragma once

class CCar;
class CCarBase;

// Once the passed vehicle is 500 units away: its oncoming mark sends event 0 and its
// overtake mark event 28 (each with the point system's chain multiplier as count, the money
// multiplier kept); both marks are cleared.
void SettleNearMissEvents(CCar& car, CCarBase& other);
