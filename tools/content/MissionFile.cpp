/*
 * Serialises a level's mission resource into one binary item and works out the block sizes its
 * header declares. A single counting pass feeds the limit checks, the size sums and the fourteen
 * header counts, so these agree with each other. The checks run before the first byte is written,
 * and a misfit gives an empty vector instead of a partial item. After the header come waypoints,
 * categories, scripts and cut-scenes, each section behind its own two-byte magic.
 */
#include "content/MissionFile.h"

#include "content/ByteWriter.h"

namespace content {

namespace {

// Held in 64 bits so sums and products can be compared with the 16-bit limits before they are
// narrowed. w, c, s and n count records, v is the values per category, and the rest are totals
// over nested lists.
struct Counts {
  int64_t w = 0, p = 0, l = 0, t = 0, c = 0, v = 0, q = 0, s = 0, k = 0, r = 0, n = 0, e = 0, d = 0, u = 0;
};

Counts CountOf(const MissionResource& res) {
  Counts c;
  c.w = static_cast<int64_t>(res.waypoints.size());
  for (const MissionWaypoint& w : res.waypoints) {
    c.p += static_cast<int64_t>(w.params.size());
    c.l += static_cast<int64_t>(w.links.size());
    c.t += static_cast<int64_t>(w.points.size());
  }
  c.c = static_cast<int64_t>(res.categories.size());
  c.v = res.valuesPerCategory;
  // Taken from the declared v, not from the lists; the writer compares each list's length with v
  // separately.
  c.q = c.c * c.v;
  c.s = static_cast<int64_t>(res.scripts.size());
  for (const MissionScript& s : res.scripts) {
    c.k += static_cast<int64_t>(s.commands.size());
    for (const MissionCommand& m : s.commands) c.r += static_cast<int64_t>(m.params.size());
  }
  c.n = static_cast<int64_t>(res.cutscenes.size());
  for (const MissionCutscene& cs : res.cutscenes) {
    c.e += static_cast<int64_t>(cs.keys.size());
    c.d += static_cast<int64_t>(cs.first.size() + cs.second.size());
    for (const auto* list : {&cs.first, &cs.second})
      for (const MissionEvent& ev : *list) c.u += static_cast<int64_t>(ev.list.size());
  }
  return c;
}

// 5 becomes 6 and 6 stays 6, so a pool of 16-bit values ends on a 4-byte boundary.
int64_t RoundEven(int64_t n) { return n % 2 ? n + 1 : n; }

bool Signed16(int64_t n) { return n >= 0 && n <= 32767; }
bool Unsigned16(int64_t n) { return n >= 0 && n <= 65535; }

// Writes exactly two bytes whatever the string's length, so a short or long magic does not shift
// the fields after it.
void Magic(ByteWriter& w, const std::string& m) {
  w.u8(m.size() > 0 ? static_cast<uint8_t>(m[0]) : 0);
  w.u8(m.size() > 1 ? static_cast<uint8_t>(m[1]) : 0);
}

void Event(ByteWriter& w, const MissionEvent& ev) {
  for (int16_t v : ev.values) w.i16(v);
  w.i16(static_cast<int16_t>(ev.list.size()));
  for (int16_t v : ev.list) w.i16(v);
}

}  // namespace

MissionSizes MissionBlockSizes(const MissionResource& r) {
  const Counts c = CountOf(r);
  MissionSizes s;
  // Rounding applies to the whole pool, not to each category: 3 categories of 3 values give 24 + 2
  // * 10 = 44.
  s.categoryArea = 8 * c.c + 2 * RoundEven(c.q);
  s.scriptArea = 16 * c.s + 8 * c.k + 2 * RoundEven(c.r);
  s.cutsceneArea = 24 * c.n + 8 * c.e + 20 * c.d + 2 * RoundEven(c.u);
  // Counts layout records, not bytes written: a waypoint with empty lists counts 64 here but takes
  // 36 in the item.
  s.total = 64 * c.w + 2 * RoundEven(c.p) + 2 * RoundEven(c.l) + 20 * RoundEven(c.t) + s.categoryArea + s.scriptArea +
            s.cutsceneArea;
  return s;
}

std::vector<uint8_t> WriteMissionItem(const MissionResource& r, const MissionWriteOptions& o) {
  const Counts c = CountOf(r);
  if (!Signed16(c.w) || !Signed16(c.c) || !Signed16(c.v) || !Signed16(c.s) || !Signed16(c.n)) return {};
  // Totals need their own check: 200 categories of 400 values pass the one above, yet q is 80,000.
  for (int64_t total : {c.p, c.l, c.t, c.q, c.k, c.r, c.e, c.d, c.u})
    if (!Unsigned16(total)) return {};
  // A category is written without a length, so a reader can only step by v.
  for (const MissionCategory& cat : r.categories)
    if (static_cast<int64_t>(cat.values.size()) != c.v) return {};
  // A total may reach 65,535, but a single cut-scene's lengths are written signed: 40,000 keys
  // pass the check on e and fail here.
  for (const MissionCutscene& cs : r.cutscenes)
    if (!Signed16(static_cast<int64_t>(cs.keys.size())) || !Signed16(static_cast<int64_t>(cs.first.size())) ||
        !Signed16(static_cast<int64_t>(cs.second.size())))
      return {};

  const MissionSizes s = MissionBlockSizes(r);
  ByteWriter w;
  Magic(w, o.magics[0]);
  // The deltas change only the declared sizes; the data written stays the same.
  w.i32(static_cast<int32_t>(s.total + o.totalDelta));
  w.i32(r.unread[0]);
  w.i32(static_cast<int32_t>(s.categoryArea + o.categoryAreaDelta));
  w.i32(r.unread[1]);
  w.i32(static_cast<int32_t>(s.scriptArea + o.scriptAreaDelta));
  w.i32(static_cast<int32_t>(s.cutsceneArea + o.cutsceneAreaDelta));
  for (int64_t v : {c.w, c.p, c.l, c.t, c.c, c.v, c.q, c.s, c.k, c.r, c.n, c.e, c.d, c.u})
    w.u16(static_cast<uint16_t>(v));

  Magic(w, o.magics[1]);
  for (const MissionWaypoint& wp : r.waypoints) {
    w.i16(wp.id);
    w.i16(wp.script);
    w.i16(wp.type);
    for (float f : wp.pos) w.f32(f);
    w.i16(wp.flags);
    w.i16(wp.shape);
    w.f32(wp.size0);
    w.f32(wp.size1);
    w.i16(static_cast<int16_t>(wp.params.size()));
    for (int16_t v : wp.params) w.i16(v);
    w.i16(static_cast<int16_t>(wp.links.size()));
    for (int16_t v : wp.links) w.i16(v);
    w.i16(static_cast<int16_t>(wp.points.size()));
    for (const MissionPoint& p : wp.points) {
      w.i16(p.value);
      for (float f : p.offset) w.f32(f);
    }
  }

  Magic(w, o.magics[2]);
  for (const MissionCategory& cat : r.categories) {
    w.i16(cat.id);
    w.i16(cat.skipped);
    for (int16_t v : cat.values) w.i16(v);
  }

  Magic(w, o.magics[3]);
  for (const MissionScript& sc : r.scripts) {
    w.i16(sc.id);
    for (int16_t v : sc.values) w.i16(v);
    w.i16(static_cast<int16_t>(sc.commands.size()));
    for (const MissionCommand& m : sc.commands) {
      w.i16(m.opcode);
      w.i16(static_cast<int16_t>(m.params.size()));
      for (int16_t v : m.params) w.i16(v);
    }
  }

  Magic(w, o.magics[4]);
  for (const MissionCutscene& cs : r.cutscenes) {
    w.i16(cs.values[0]);
    w.i16(cs.values[1]);
    // Events carry no mark of their list, so the two lengths and the order first, then second, are
    // what tell them apart.
    w.i16(static_cast<int16_t>(cs.keys.size()));
    w.i16(static_cast<int16_t>(cs.first.size()));
    w.i16(static_cast<int16_t>(cs.second.size()));
    for (const auto& key : cs.keys)
      for (int16_t v : key) w.i16(v);
    for (const MissionEvent& ev : cs.first) Event(w, ev);
    for (const MissionEvent& ev : cs.second) Event(w, ev);
  }
  return w.data();
}

}  // namespace content
