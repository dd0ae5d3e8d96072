// Power-ups on the race harness: the player's car collects one within 300 units once the
// race runs and it is not crashing; each type's effect and sound, the respawns, and the
// model ids and textures of a spawn.
#include "Scene/PowerUp.h"

#include <gtest/gtest.h>

#include <memory>

#include "CFG.h"
#include "FakePlayer.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Scene/CarSceneObject.h"
#include "support/RaceHarness.h"

namespace {

// Each test drives CPowerup::Update against one player car in racer slot 0. Position, nitro and
// crash state live on m_car, while repairs land in the damage array of m_drawable, so both have to
// be registered with the scene.
class PowerupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    m_car = h.AddRacer(0, 20);
    // The capacity is far above the 150 or 250 of one pick-up, so the tank's limit cannot hide the
    // amount added.
    m_car->m_nitroCapacity = 1500;
    m_car->m_nitro = 0;
    h.scene()->m_racerObjects[0] = &m_drawable;
    // The game deletes the drawing layer with itself.
    g_pLib3D = new Lib3D;
    // The camera stands 1000 units back from the car and 200 above it, aimed at the car where the
    // power-ups are placed.
    CCamera* cam = g_pLib3D->m_camera;
    const Vector3d c = CarAt();
    cam->setPos(c.x, c.y - 1000, c.z + 200, IPARAM::kImmediate, 0);
    cam->update();
    cam->LookAt(c.x, c.y, c.z);
    cam->update();
  }
  // The scene holds a plain pointer to a fixture member. m_drawable is declared after h and so is
  // destroyed before it, which would leave the harness's scene with a dangling pointer.
  void TearDown() override { h.scene()->m_racerObjects[0] = nullptr; }

  // The car's physics position in drawing coordinates.
  Vector3d CarAt() const {
    // Physics x is negated and y and z swap places: physics (10, 5, 200) becomes drawing (-10,
    // 200, 5).
    return Vector3d(-static_cast<float>(m_car->m_pos.x), static_cast<float>(m_car->m_pos.z),
                    static_cast<float>(m_car->m_pos.y));
  }
  // An available power-up of the type `above` units over the player's car.
  std::unique_ptr<CPowerup> Powerup(int type, float above) {
    // Spawn is bypassed: the fields Update needs are set by hand, and a fake player over m_model
    // takes the place of a loaded model.
    auto p = std::make_unique<CPowerup>();
    p->m_aniMgr = new kvtest::FakePlayer(&m_model);
    p->m_type = type;
    p->m_available = true;
    p->SetPosition(CarAt() + Vector3d(0, 0, above));
    return p;
  }
  // Tests compare this count with its value before the pick-up, so they depend on no particular
  // starting value.
  int Collected() { return Game::GetAchievementCrtStatus(6); }

  kvtest::RaceHarness h;
  CCar* m_car = nullptr;
  CarSceneObject m_drawable{0, 0};
  kvtest::BoxesModel m_model{{{{-20, -20, -20}, {20, 20, 20}}}};
};

// The limit is exclusive, and the offset is purely vertical, so height counts towards the
// distance.
TEST_F(PowerupTest, TheCarCollectsWithinButNotAtThreeHundredUnits) {
  const int before = Collected();
  auto at = Powerup(CPowerup::TYPE_NITRO_SMALL, 300);
  at->Update();
  EXPECT_TRUE(at->m_available);
  EXPECT_EQ(m_car->m_nitro, 0);
  auto within = Powerup(CPowerup::TYPE_NITRO_SMALL, 299);
  within->Update();
  EXPECT_FALSE(within->m_available);
  EXPECT_EQ(m_car->m_nitro, 150);
  EXPECT_EQ(h.Started(114), 1);
  EXPECT_EQ(Collected(), before + 1);
  // Collected, it does nothing more until it respawns.
  within->Update();
  EXPECT_EQ(m_car->m_nitro, 150);
}

// One power-up meets the three obstacles in turn, each lifted before the next is set. The final
// collection shows that nothing else was holding it back.
TEST_F(PowerupTest, NothingIsCollectedBeforeTheStartDuringACrashOrOutOfView) {
  h.scene()->m_startCountdown = 1;
  auto p = Powerup(CPowerup::TYPE_NITRO_BIG, 0);
  p->Update();
  EXPECT_TRUE(p->m_available);
  h.scene()->m_startCountdown = 0;
  m_car->m_crashFrame = 4;
  p->Update();
  EXPECT_TRUE(p->m_available);
  m_car->m_crashFrame = -1;
  static_cast<kvtest::FakePlayer*>(p->m_aniMgr)->inView = 0;
  p->Update();
  EXPECT_TRUE(p->m_available);
  static_cast<kvtest::FakePlayer*>(p->m_aniMgr)->inView = 1;
  p->Update();
  EXPECT_FALSE(p->m_available);
  EXPECT_EQ(m_car->m_nitro, 250);
  EXPECT_EQ(h.Started(115), 1);
}

TEST_F(PowerupTest, EachTypeHasItsEffectAndSound) {
  // Damage starts at 200, so type 13 takes off 75 and type 17 takes off 150. Types 14 and 9 change
  // nothing and stay silent, yet are still collected.
  struct Case {
    int type;
    float nitro;
    int event;  // -1 none
    int damage;
    int sound;  // -1 none
  } cases[] = {{11, 150, -1, 200, 114}, {15, 250, -1, 200, 115}, {12, 0, 29, 200, 116}, {16, 0, 30, 200, 117},
               {13, 0, -1, 125, 118},   {17, 0, -1, 50, 118},    {14, 0, -1, 200, -1},   {9, 0, -1, 200, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    m_car->m_nitro = 0;
    for (int& d : m_drawable.m_damage) d = 200;
    h.points()->events.clear();
    h.sounds().Clear();
    const int before = Collected();
    auto p = Powerup(c.type, 0);
    p->Update();
    EXPECT_FALSE(p->m_available);
    EXPECT_EQ(Collected(), before + 1);  // every type counts
    EXPECT_EQ(m_car->m_nitro, c.nitro);
    EXPECT_EQ(h.points()->Count(29) + h.points()->Count(30), c.event >= 0 ? 1 : 0);
    if (c.event >= 0) {
      EXPECT_EQ(h.points()->Count(c.event), 1);
    }
    EXPECT_EQ(m_drawable.m_damage[2], c.damage);
    int sounds = 0;
    // The scan is wider than the expected ids 114 to 118, so a second, unexpected sound in that
    // range also fails the case.
    for (int id = 110; id < 125; ++id) sounds += h.Started(id);
    EXPECT_EQ(sounds, c.sound >= 0 ? 1 : 0);
    if (c.sound >= 0) {
      EXPECT_EQ(h.Started(c.sound), 1);
    }
  }
}

// The small repair takes 75 from each of the four parts, so 80 becomes 5 and 50 stops at 0. The
// big one takes 150: 225 becomes 75 and 5 stops at 0.
TEST_F(PowerupTest, ARepairNeverTakesDamageBelowZero) {
  const int start[4] = {300, 50, 0, 80};
  for (int i = 0; i < 4; ++i) m_drawable.m_damage[i] = start[i];
  Powerup(CPowerup::TYPE_REPAIR_SMALL, 0)->Update();
  EXPECT_EQ(std::vector<int>(m_drawable.m_damage, m_drawable.m_damage + 4), (std::vector<int>{225, 0, 0, 5}));
  Powerup(CPowerup::TYPE_REPAIR_BIG, 0)->Update();
  EXPECT_EQ(std::vector<int>(m_drawable.m_damage, m_drawable.m_damage + 4), (std::vector<int>{75, 0, 0, 0}));
}

TEST_F(PowerupTest, CareerBonusesComeBackOnlyWithARaceReset) {
  for (int type = 11; type <= 17; ++type) {
    auto p = Powerup(type, 0);
    p->Update();
    ASSERT_FALSE(p->m_available) << type;
    p->Respawn(false);
    const bool bonus = type == 12 || type == 16;
    EXPECT_EQ(p->m_available, !bonus) << type;
    // Only types 12 and 16 are still collected here; for the others this call must merely leave
    // them available.
    p->Respawn(true);
    EXPECT_TRUE(p->m_available) << type;
  }
}

TEST(Powerup, TypesPickTheirModelsAndTheDemoRowsTheirAmounts) {
  // Types 11 to 14 map to the even ids from 500 and 15 to 17 to the odd ones between; types
  // outside that range fall back to 500.
  const int models[][2] = {{11, 500}, {12, 502}, {13, 504}, {14, 506}, {15, 501}, {16, 503}, {17, 505}, {10, 500},
                           {0, 500},  {18, 500}};
  for (const auto& m : models) {
    CPowerup p;
    p.m_type = m[0];
    EXPECT_EQ(p.GetAnmByType(), m[1]) << m[0];
  }
  CPowerup fresh;
  EXPECT_FALSE(fresh.m_available);
  EXPECT_EQ(fresh.m_type, 0);
  EXPECT_EQ(fresh.m_sceneIndex, -1);
  // The rows the power-ups read by number.
  const struct {
    int row;
    const char* key;
    float value;
  } rows[] = {{60, "POWERUP_NITRO_1", 150}, {61, "POWERUP_NITRO_2", 250}, {62, "POWERUP_DAMAGE_1", 25},
              {63, "POWERUP_DAMAGE_2", 50}};
  for (const auto& r : rows) {
    // Checking the key as well as the value exposes a row inserted or moved in the table, which
    // would shift what a fixed row number reads.
    EXPECT_STREQ(CFG::m_entries[r.row].key, r.key);
    EXPECT_EQ(CFG::Get(r.row), r.value);
  }
}

}  // namespace
