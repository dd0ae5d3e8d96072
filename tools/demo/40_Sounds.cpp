// The 187 demo sounds and the sound table the host's media player reads.
#include <string>
#include <vector>

#include "DemoStep.h"
#include "content/ByteWriter.h"
#include "content/SoundSynth.h"
#include "content/WavWriter.h"

// Writes one mono WAV file per demo sound, then a text table built from the same descriptions. The
// table comes last, so a failed write ends the step before it.
KV_DEMO_STEP(40, "sounds") {
  const std::string dir = ctx.outDir + "/sounds";
  if (!content::MakeDirs(dir)) return false;
  std::vector<content::DemoSound> sounds;
  for (int id = 0; id < content::kDemoSounds; ++id) {
    // The stored description supplies the samples, the file name and the table row.
    sounds.push_back(content::DescribeDemoSound(id));
    const auto pcm = content::SynthesizeDemoSound(sounds.back(), 19);
    if (!content::WriteFile(dir + "/" + sounds.back().file, content::PcmWav16(content::kDemoSoundRate, 1, pcm)))
      return false;
  }
  const std::string table = content::SoundTableText(sounds);
  return content::WriteFile(dir + "/table.txt", std::vector<uint8_t>(table.begin(), table.end()));
}
