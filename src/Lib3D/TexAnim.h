// Texture animation of the race scene: rotates the texture pointers of a range of ids of
// package 0 one slot down on a timer, so every model using those slots changes picture.
#pragma once

class CTexAnim {
 public:
  static constexpr int kMaxAnims = 20;

  struct Anim {
    int first;   // first texture id
    int last;    // last texture id
    int period;  // milliseconds per rotation; 0 or less never rotates
    int accum;   // milliseconds gathered towards the next rotation
  };

  CTexAnim();
  ~CTexAnim() {}

  // Forgets every animation and restarts the clock.
  void Clean();
  // Wants and loads ids first to last of package 0 and animates them: 1, or 0 (nothing
  // done) when the table is full.
  int AddAnim(int first, int last, int period);
  // Rotates each animation once per whole period passed since the last update.
  void Update();

  int GetCount() const { return m_count; }
  const Anim& GetAnim(int i) const { return m_anims[i]; }

 private:
  Anim m_anims[kMaxAnims];
  int m_count;
  int m_lastUpdate;
};
