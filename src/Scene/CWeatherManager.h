// Rain, wind and thunder over the race. (First form: what the level loading calls; the
// weather itself comes with the race frame.)
#pragma once

class CWeatherManager {
 public:
  CWeatherManager() = default;
  virtual ~CWeatherManager() = default;
  // Keeps the set-up values; nothing falls yet.
  virtual void Init(int drops, int decals, int delay, int wind);
  virtual void SetWeatherType(int type);
  // --- what the level scripts call (seams until the weather is built) ---
  // Whether a weather effect runs.
  virtual bool IsActive() const { return false; }
  // Starts the weather after `delay` steps for `duration` steps at full strength.
  virtual void Enable(int duration, int delay);
  // Ends the weather over `steps` steps.
  virtual void Disable(int steps);
  // One logic step of the weather (nothing falls yet).
  virtual void Update() {}

  int m_drops = 0;
  int m_decals = 0;
  int m_delay = 0;
  int m_wind = 0;
  int m_type = 0;
  // Rain falling: 0 to 11 x the logic steps per second.
  int m_rainAmount = 0;
};
