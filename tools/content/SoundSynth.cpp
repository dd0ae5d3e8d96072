#include "SoundSynth.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace content {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

int16_t ToPcm(double v) {
  v = v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
  return static_cast<int16_t>(std::lround(v * 32000.0));
}

bool InEngineRange(int id, DemoEngineKind* kind) {
  for (const DemoEngineKind& k : DemoEngineKinds())
    if (id >= k.first && id <= k.last) {
      *kind = k;
      return true;
    }
  return false;
}

}  // namespace

const std::vector<DemoEngineKind>& DemoEngineKinds() {
  static const std::vector<DemoEngineKind> kinds = {
      {18, 28, 4}, {29, 41, 4}, {42, 54, 4}, {55, 66, 6}, {80, 91, 6}, {93, 106, 8}, {67, 79, 12}};
  return kinds;
}

DemoSound DescribeDemoSound(int id) {
  DemoSound s{id, DemoSoundKind::Effect, false, false, 300.0f + 12.0f * static_cast<float>(id - 107), 0, ""};
  DemoEngineKind kind{};
  if (id <= 3) {
    s = {id, DemoSoundKind::MenuTrack, true, true, 220.0f + 20.0f * static_cast<float>(id), 0, ""};
  } else if (id <= 17) {
    s = {id, DemoSoundKind::RaceTrack, true, false, 220.0f + 20.0f * static_cast<float>(id), 0, ""};
  } else if (id == 92) {
    s = {id, DemoSoundKind::Spool, false, true, 900.0f, 0, ""};
  } else if (InEngineRange(id, &kind)) {
    if (id == kind.last) {
      s = {id, DemoSoundKind::Rumble, false, true, 40.0f + static_cast<float>(id % 7) * 4.0f, 0, ""};
    } else {
      // Reference revs spread over the range; the tone is the firing frequency, rounded to
      // an even number of hertz so that half a second holds whole cycles and loops cleanly.
      const int ref = 1000 + (id - kind.first) * 700;
      const double firing = ref / 60.0 * kind.cylinders / 2.0;
      s = {id, DemoSoundKind::Engine, false, true, static_cast<float>(2.0 * std::round(firing / 2.0)), ref, ""};
    }
  } else if (id >= 138 && id <= 140) {
    // The siren's start (138) plays once; its two loops follow it.
    s.kind = DemoSoundKind::Siren;
    s.loop = id != 138;
  } else if (id >= 141 && id <= 145) {
    // A traffic car passing (145, 141 on the wrong way) and its three horns (142-144): once
    // each, the horns on three notes.
    if (id >= 142 && id <= 144) {
      s.kind = DemoSoundKind::Beep;
      s.frequency = 392.0f + 48.0f * static_cast<float>(id - 142);
    }
  } else if (id >= 178 && id <= 181) {
    // The countdown: three beeps on one note, the start an octave up.
    s.frequency = id == 181 ? 1760.0f : 880.0f;
    s.kind = DemoSoundKind::Beep;
  } else if (id >= 120 && id <= 123) {
    // The drift screech, the off-road rolling loops and the drift loop.
    s.loop = true;
  } else if (id >= 107 && id <= 109) {
    // The opponents' engines.
    s.loop = true;
  } else if (id >= 146 && id <= 177 && (id < 155 || id > 158)) {
    // The animated objects' ambient sounds; 155-158 are the two demo scenes' start samples
    // (153 + 2 x scene, the next for a bike), played once.
    s.loop = true;
  }
  char name[32];
  snprintf(name, sizeof name, "snd_%03d.wav", id);
  s.file = name;
  return s;
}

std::vector<int16_t> SynthesizeDemoSound(const DemoSound& s, uint32_t seed) {
  Noise noise{seed * 2654435761u + static_cast<uint32_t>(s.id) * 40503u + 1u};
  const double rate = kDemoSoundRate;
  double seconds = 0.5;
  switch (s.kind) {
    case DemoSoundKind::MenuTrack: seconds = 3.0; break;
    case DemoSoundKind::RaceTrack: seconds = 4.0; break;
    case DemoSoundKind::Siren: seconds = 1.0; break;
    case DemoSoundKind::Beep: seconds = 0.3; break;
    case DemoSoundKind::Effect: seconds = 0.25 + 0.05 * (s.id % 5); break;
    default: break;
  }
  const size_t n = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> out(n);
  const double f = s.frequency;
  double low = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = static_cast<double>(i) / static_cast<double>(n);  // 0..1 through the sound
    double v = 0.0;
    switch (s.kind) {
      case DemoSoundKind::MenuTrack:
      case DemoSoundKind::RaceTrack: {
        // A drone on the track's note and an arpeggio over it, a note every quarter second.
        static const double steps[4] = {1.25, 1.5, 2.0, 1.5};
        const int note = static_cast<int>(t * 4.0) + s.id;
        const double arp = f * steps[note % 4];
        const double edge = std::fmod(t * 4.0, 1.0);
        v = 0.5 * std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * arp * t) * (1.0 - edge);
        if (!s.loop) v *= std::min(1.0, (1.0 - u) * 20.0);
        break;
      }
      case DemoSoundKind::Engine:
        v = 0.5 * std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t) + 0.12 * std::sin(kTwoPi * 3 * f * t);
        break;
      case DemoSoundKind::Rumble:
        low += (noise.Next() - low) * 0.02;
        v = 0.4 * std::sin(kTwoPi * f * t) + 2.5 * low;
        break;
      case DemoSoundKind::Spool:
        v = 0.5 * std::sin(kTwoPi * f * t) + 0.1 * noise.Next();
        break;
      case DemoSoundKind::Siren: {
        const double wobble = std::sin(kTwoPi * 2.0 * t);
        v = 0.5 * std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * f * (1.3 + 0.2 * wobble) * t);
        break;
      }
      case DemoSoundKind::Beep:
        v = 0.6 * std::sin(kTwoPi * f * t) * std::min(1.0, u * 100.0) * std::min(1.0, (1.0 - u) * 20.0);
        break;
      case DemoSoundKind::Effect: {
        const double env = std::exp(-4.0 * u);
        const int style = s.id % 3;  // noise burst, sweep, tone
        if (style == 0) v = 0.5 * std::sin(kTwoPi * f * t) + 0.35 * noise.Next();
        else if (style == 1) v = 0.5 * std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * f * (1.0 + u) * t);
        else v = 0.6 * std::sin(kTwoPi * f * t);
        v *= env * std::min(1.0, u * 200.0);
        break;
      }
    }
    out[i] = ToPcm(v);
  }
  return out;
}

std::string SoundTableText(const std::vector<DemoSound>& sounds) {
  std::string text = "# id streamed|pooled loop|once file\n";
  for (const DemoSound& s : sounds) {
    char line[96];
    snprintf(line, sizeof line, "%d %s %s %s\n", s.id, s.streamed ? "streamed" : "pooled", s.loop ? "loop" : "once",
             s.file.c_str());
    text += line;
  }
  return text;
}

}  // namespace content
