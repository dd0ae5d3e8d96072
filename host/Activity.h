// The activity's Java methods: the game asks to go to the background, to exit, or to show
// the catalogue of more games. The host records them; its run loop ends on an exit.
#pragma once
#include <functional>

namespace host {

class JniEnvironment;

class Activity {
 public:
  void Register(JniEnvironment& env);

  bool ExitRequested() const { return m_exit; }
  int BackgroundRequests() const { return m_background; }
  int CatalogueRequests() const { return m_catalogue; }
  // Window mode hides the window when the game goes to the background.
  void SetBackgroundHandler(std::function<void()> handler) { m_onBackground = std::move(handler); }

  void SendAppToBackground();
  void Exit();
  void LaunchGetGames();

 private:
  bool m_exit = false;
  int m_background = 0;
  int m_catalogue = 0;
  std::function<void()> m_onBackground;
};

}  // namespace host
