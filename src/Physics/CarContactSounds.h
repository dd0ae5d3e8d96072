// The sounds of a racing car's contacts: the hit samples and the destroyed-car sample.
#pragma once

class CCar;

namespace CarContactSounds {
constexpr int kFirstHitSample = 128, kLastHitSample = 130;
constexpr int kFirstWreckSample = 126, kLastWreckSample = 127;
constexpr int kReplayWreckEvent = 8;
// A hit sample at random (general stream) unless the car's last one still plays.
void PlayHit(CCar& car);
// The destroyed-car sample at random unless the last one still plays; recorded for the replay.
void PlayWreck(CCar& car);
}  // namespace CarContactSounds
