// The profile through the host's entries: the pause entry saves a pending garage change
// into the data folder, and a second process started on that folder reads it back.
#include <gtest/gtest.h>
#include <platform/Platform.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "IO/SaveFile.h"
#include "Lib3D/Lib3D.h"
#include "Session.h"
#include "content/ByteWriter.h"
#include "jni/StaticEngine.h"
#include "support/EngineGlobals.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"

namespace {

// A garage screen as far as the pause entry asks (its kind answers 21).
class GarageStand : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_GARAGE; }
  void Update() override {}
};

class ProfilePause : public kvtest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kvtest::ResetBridge();
    m_content = kvtest::MakeTempDir("profile-host");
    m_data = m_content + "/data";
    ASSERT_TRUE(content::MakeDirs(m_data));
    ASSERT_TRUE(kvtest::WriteEmptyShaderTable(m_content));
  }

  void TearDown() override {
    if (m_session) kvtest::EndSession(m_session);
    kvtest::EngineGlobals::ResetProfile();
    GLTest::TearDown();
  }

  // Start-up as the host runs it, on the data folder, with the phone language given.
  void StartUp(int language) {
    platform_SetDataDir(m_data.c_str());
    m_session = std::make_unique<host::Session>(kvtest::StaticEngineApi(), m_content);
    if (!g_pLib3D) g_pLib3D = new Lib3D();
    host::SessionConfig config;
    config.language = language;
    m_session->Start(config);
    ASSERT_NE(g_pMainGameClass, nullptr) << "start-up failed";
  }

  std::string m_content;
  std::string m_data;
  std::unique_ptr<host::Session> m_session;
};

}  // namespace

TEST_F(ProfilePause, PauseWithAGarageChangeWritesTheProfileAndASecondProcessReadsIt) {
  StartUp(1);
  Game* game = g_pMainGameClass;
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  // The front-end loader's first start: tables, then a load that finds no file.
  profile->Init();
  EXPECT_EQ(game->LoadData(false, false), -1);
  profile->SetLanguage(3);
  profile->m_money = 4321;
  game->PushState(new GarageStand);
  game->m_garageChangePending = 1;

  m_session->Pause();
  EXPECT_EQ(game->m_garageChangePending, 0);
  std::vector<uint8_t> saved;
  ASSERT_TRUE(content::ReadFile(m_data + "/data.sav", saved));
  ASSERT_EQ(saved.size(), 14819u);
  EXPECT_EQ(saved[4], 3);
  EXPECT_FALSE(content::ReadFile(m_data + "/data.sav.tmp", saved));
  m_session->Resume();
  kvtest::EndSession(m_session);
  kvtest::EngineGlobals::ResetProfile();

  // A second process on the same folder: its start-up language load reads the file.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    dup2(out[1], STDERR_FILENO);
    StartUp(1);
    const int language = g_pMainGameClass->LoadData(true, true) == 0 ? CSingleton<CGameSettings>::GetInstance()->GetLanguage() : 99;
    _exit(language);
  }
  close(out[1]);
  std::string log;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 3) << log;
  EXPECT_NE(log.find("I/Profile: profile language 3"), std::string::npos) << log;
}
