// The logo screen's sound test, until the start-up states load the sounds: sets up the
// sound manager as the front-end loader will (pack, menu marks, init, load), starts the menu
// track and plays a menu or countdown effect now and then.
#pragma once

class Game;

class SoundTest {
 public:
  static constexpr int kEffectEveryFrames = 40;
  // One frame of the test; does nothing without a game.
  void Frame(Game* game);

 private:
  int m_frame = 0;
};
