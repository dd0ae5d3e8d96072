// The mission writer against the layout put down by hand: the header's sizes by the block
// rule (records of 64, 20, 8, 16, 8, 24, 8, 20 bytes, 16-bit pools and points rounded to an
// even count), the fourteen counts and every section in file order.
#include "content/MissionFile.h"

#include <gtest/gtest.h>

#include "HandBytes.h"

namespace {

TEST(MissionFile, TheLayoutByHand) {
  content::MissionResource r;
  content::MissionWaypoint w;
  w.id = 1;
  w.script = 2;
  w.type = 3;
  w.pos[0] = 1.0f, w.pos[1] = 2.0f, w.pos[2] = 3.0f;
  w.flags = -4;
  w.shape = 2;
  w.size0 = 5.0f;
  w.size1 = 6.0f;
  w.params = {7};
  w.links = {8, 9};
  w.points = {content::MissionPoint{10, {11.0f, 12.0f, 13.0f}}};
  r.waypoints = {w};
  r.valuesPerCategory = 1;
  r.categories = {{14, 15, {16}}};
  content::MissionScript s;
  s.id = 17;
  s.values[0] = 18, s.values[1] = 19, s.values[2] = 20;
  s.commands = {{21, {22, 23, 24}}};
  r.scripts = {s};
  content::MissionCutscene c;
  c.values[0] = 25, c.values[1] = 26;
  c.keys = {{27, 28, 29, 30}};
  c.first = {content::MissionEvent{{31, 32, 33, 34, 35}, {36}}};
  r.cutscenes = {c};
  r.unread[0] = 99, r.unread[1] = 98;

  // Areas: categories 8 + 2 x 2; scripts 16 + 8 + 2 x 4; cut-scenes 24 + 8 + 20 + 2 x 2.
  // Total: 64 + 2 x 2 (P 1) + 2 x 2 (L 2) + 20 x 2 (T 1) + the areas.
  const int cat = 12, scr = 32, cut = 56, total = 64 + 4 + 4 + 40 + cat + scr + cut;
  kvtest::HandBytes h;
  h.u8('b').u8('e').i32(total).i32(99).i32(cat).i32(98).i32(scr).i32(cut);
  for (int n : {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1}) h.i16(n);
  h.u8('w').u8('p').i16(1).i16(2).i16(3).f32(1).f32(2).f32(3).i16(-4).i16(2).f32(5).f32(6);
  h.i16(1).i16(7).i16(2).i16(8).i16(9).i16(1).i16(10).f32(11).f32(12).f32(13);
  h.u8('c').u8('a').i16(14).i16(15).i16(16);
  h.u8('s').u8('c').i16(17).i16(18).i16(19).i16(20).i16(1).i16(21).i16(3).i16(22).i16(23).i16(24);
  h.u8('c').u8('s').i16(25).i16(26).i16(1).i16(1).i16(0).i16(27).i16(28).i16(29).i16(30);
  h.i16(31).i16(32).i16(33).i16(34).i16(35).i16(1).i16(36);
  EXPECT_EQ(content::WriteMissionItem(r), h.b);
  EXPECT_EQ(content::MissionBlockSizes(r).total, total);
}

TEST(MissionFile, RefusesWhatItsFieldsCannotHold) {
  content::MissionResource r;
  r.valuesPerCategory = 2;
  r.categories = {{1, 0, {1}}};
  EXPECT_TRUE(content::WriteMissionItem(r).empty()) << "a category of the wrong length";
  content::MissionResource many;
  many.waypoints.resize(32768);
  EXPECT_TRUE(content::WriteMissionItem(many).empty());
}

}  // namespace
