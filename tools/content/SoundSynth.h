// The demo sounds: a seeded synthesizer for the 187 sound ids and the sound table naming
// their files. Tracks 0-3 loop, race tracks 4-17 are short and distinct, engine samples are
// loopable harmonic tones at their reference revs, rumbles low noise, effects short noise,
// sweep and tone envelopes. Every id carries a tone at its own frequency.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kDemoSounds = 187;
constexpr int kDemoSoundRate = 22050;

enum class DemoSoundKind { MenuTrack, RaceTrack, Engine, Rumble, Spool, Effect, Siren, Beep };

struct DemoSound {
  int id;
  DemoSoundKind kind;
  bool streamed;
  bool loop;
  float frequency;   // the tone every id carries (Hz)
  int referenceRPM;  // engine samples: the revs the tone was recorded at (0 otherwise)
  std::string file;  // name inside the sound folder
};

// Engine-sound kinds: first and last sample id and the number of cylinders.
struct DemoEngineKind {
  int first, last, cylinders;
};
const std::vector<DemoEngineKind>& DemoEngineKinds();

DemoSound DescribeDemoSound(int id);
// Mono 16-bit samples at kDemoSoundRate; the same id and seed give the same samples.
std::vector<int16_t> SynthesizeDemoSound(const DemoSound& sound, uint32_t seed);

// One line a sound: "<id> streamed|pooled loop|once <file>".
std::string SoundTableText(const std::vector<DemoSound>& sounds);

}  // namespace content
