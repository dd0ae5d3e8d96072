/*
 * Answers the static Java methods the game calls on its activity: Register binds each name to a
 * member, which records the request and logs it.
 */
#include "Activity.h"

#include "HostLog.h"
#include "JavaNames.h"
#include "JniEnvironment.h"

namespace host {

void Activity::SendAppToBackground() {
  ++m_background;
  HostLog('I', "the game sends itself to the background");
  if (m_onBackground) m_onBackground();
}

void Activity::Exit() {
  m_exit = true;
  HostLog('I', "the game asks to exit");
}

void Activity::LaunchGetGames() {
  ++m_catalogue;
  HostLog('I', "the game asks for the catalogue of more games (none on this host)");
}

void Activity::Register(JniEnvironment& env) {
  // The lambdas capture this, so the Activity must outlive any call made through env.
  env.AddStaticMethod(java::kActivity, "sendAppToBackground", "()V", [this](JavaCall&) { SendAppToBackground(); });
  env.AddStaticMethod(java::kActivity, "Exit", "()V", [this](JavaCall&) { Exit(); });
  env.AddStaticMethod(java::kActivity, "launchGetGames", "()V", [this](JavaCall&) { LaunchGetGames(); });
}

}  // namespace host
