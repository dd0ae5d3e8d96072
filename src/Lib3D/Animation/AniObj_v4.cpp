/*
 * Reads an animated model section by section from one item, checks its indices against each other,
 * and works out the pivot matrices of a pose. Load runs the section readers in the item's order,
 * since later ones rely on counts and on the channel base left by earlier ones. Channel numbers
 * can be judged only once the animations are read, so CheckIndices comes after all sections and
 * InitObj after that. At play time computeGlobalPivot fills the matrices kept in the model itself
 * and marks them in m_globalBits. Those marks do not say which time or animation they belong to,
 * so clearComputedPivots has to run before another pose is computed.
 */
#include "Lib3D/Animation/AniObj_v4.h"

#include <android/log.h>

#include <cstring>
#include <initializer_list>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Animation/gxCurve.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"

#define LOG_TAG "AniObj_v4"

namespace {
// The closing entry counts too: a list may hold 28 real entries and the one with attribute 255.
constexpr int kMaxFmtEntries = 29;
}

// The owned pointers start null, so the destructor works on a model whose Load stopped at any
// section. m_channelBase starts at -1 and is raised as sections name channels.
AniObj_v4::AniObj_v4(int type)
    : m_boundSet{-1, -1}, m_meshes(nullptr), m_type(type), m_globalCount(0), m_globals(nullptr),
      m_globalBits(nullptr), m_sort(nullptr), m_pchCount(0), m_pchs(nullptr), m_mtlCount(0), m_mtls(nullptr),
      m_anims(nullptr), m_dimTable(nullptr), m_channelCount(0), m_channelBase(-1), m_desc(nullptr), m_descCount(0), m_posCount(0),
      m_positions(nullptr), m_clrCount(0), m_colors(nullptr), m_texSetCount(0), m_texCount{}, m_texCoords{},
      m_nrmCount(0), m_tgtCount(0), m_normals(nullptr), m_animatableCount{}, m_animatables{}, m_skinned(false),
      m_boneWeights(false), m_stride(0), m_posOffset(0), m_nrmOffset(-1), m_binOffset(-1), m_tanOffset(-1),
      m_clrOffset(-1), m_texOffset{-1, -1, -1, -1, -1, -1, -1, -1}, m_vertexCount(0), m_vertexArray(nullptr),
      m_skinArray(nullptr), m_weightOffset(0), m_skinComps(1), m_indexArray(nullptr), m_indexCount(0),
      m_doneFlags(nullptr), m_cmds(nullptr), m_skinScratch(nullptr), m_vtxPointer(0) {}

// Releases whatever Load managed to build; delete[] on a null pointer does nothing, so a refused
// model needs no separate cleanup.
AniObj_v4::~AniObj_v4() {
  delete[] m_meshes;
  delete[] m_globals;
  delete[] m_globalBits;
  delete[] m_sort;
  delete[] m_pchs;
  delete[] m_mtls;
  delete[] m_anims;  // before the table the animations point at
  delete[] m_dimTable;
  delete[] m_positions;
  delete[] m_colors;
  delete[] m_texCoords[0];
  delete[] m_texCoords[1];
  delete[] m_normals;
  delete[] m_desc;
  for (gxAnimatable* list : m_animatables) delete[] list;
  DelAnimatableCmds();
  delete[] m_vertexArray;
  delete[] m_skinArray;
  delete[] m_indexArray;
  delete[] m_doneFlags;
  delete[] m_skinScratch;
}

// A length byte L, then L + 1 bytes when L is not 0: a length of 5 uses 7 bytes of the item, a
// length of 0 just one. ok is cleared on failure but not set on success, so the caller sets it
// beforehand and uses it to tell "no name" from an error. The caller owns the returned array.
char* AniObj_v4::ReadName(ItemReader& in, bool& ok) {
  const int L = in.U8();
  if (!in.ok()) {
    ok = false;
    return nullptr;
  }
  if (L == 0) return nullptr;
  if (!in.Fits(L + 1)) {
    ok = false;
    return nullptr;
  }
  char* name = new (std::nothrow) char[L + 1];
  if (!name || !in.Read(name, L + 1)) {
    delete[] name;
    ok = false;
    return nullptr;
  }
  name[L] = 0;  // whatever the file holds there
  return name;
}

// An animation outside the model gives 0 frames quietly, without the assertion GetMeshGroupCount
// raises.
int AniObj_v4::GetFrmCount(int anim) {
  if (anim < 0 || anim >= m_animCount) return 0;
  return m_anims[anim].m_frameCount;
}

int AniObj_v4::GetMeshGroupCount(int mesh) {
  const bool ok = mesh >= 0 && mesh < m_meshCount;
  GAME_ASSERT_AT(ok, "GetMeshGroupCount", __LINE__);
  if (!ok) return 0;
  return m_meshes[mesh].m_groupCount;
}

// Expects a freshly constructed model, as arrays are allocated without releasing earlier ones. On
// failure the sections already read stay in place until the destructor runs.
int AniObj_v4::Load(LZMAFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool, int size,
                    unsigned short packIndex) {
  if (!file) return ERR_MATERIALS;
  // Every read goes through the item's cursor: a section whose reads do not fit the item
  // fails with its code, and no byte after the item is read.
  ItemReader in(file, size);
  auto fail = [&](int code, const char* what) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "model refused in %s (%d)", what, code);
    return code;
  };

  // Types 94 and 96 carry no materials: their groups could not be drawn.
  if (m_type != TYPE_ANIM && m_type != TYPE_ANIM_V2) return fail(ERR_MATERIALS, "type");

  GXVtxAttrFmtList fmt[kMaxFmtEntries];
  int n = 0;
  // The limit is tested before each read, so the list handed to RegisterVtxFmt ends with its 255
  // entry and fmt is not overrun.
  for (;;) {
    if (n == kMaxFmtEntries) return fail(ERR_MATERIALS, "vertex format (no end within 29 entries)");
    fmt[n].attr = in.U8();
    fmt[n].cnt = in.U8();
    fmt[n].type = in.U8();
    fmt[n].frac = in.U8();
    if (!in.ok()) return fail(ERR_MATERIALS, "vertex format");
    if (fmt[n++].attr == 255) break;
  }
  m_vtxFmt = g_pLib3D ? g_pLib3D->RegisterVtxFmt(fmt) : -1;
  if (m_vtxFmt < 0) return fail(ERR_MATERIALS, "vertex format registration");
  Lib3DGame::SoundUpdate();

  if (LoadMaterials(in) < 0 || !in.ok()) return fail(ERR_MATERIALS, "materials");
  Lib3DGame::SoundUpdate();

  m_packageIndex = packIndex;
  const int meshCount = in.U8();  // a cut item fails in the topologies
  // At least one element is allocated even for a count of 0, so a null result means lack of
  // memory; the other arrays sized this way follow the same rule.
  m_meshes = new (std::nothrow) gxAniMesh[meshCount > 0 ? meshCount : 1];
  if (!m_meshes) return fail(ERR_MESHES, "meshes");
  // Set only once the array exists, because the loops over the meshes use this count as their sole
  // guard.
  m_meshCount = meshCount;
  m_sort = new (std::nothrow) gxMeshSort[meshCount > 0 ? meshCount : 1];
  if (!m_sort) return fail(ERR_SORT, "sort scratch");

  struct Section {
    int (AniObj_v4::*read)(ItemReader&);
    int code;
    const char* name;
  };
  // The order is that of the item and also of need: placeholders and local pivots are checked
  // against the pivot count, and the global pivots raise the channel base left by the animatables.
  static const Section kSections[] = {
      {&AniObj_v4::LoadTopologies, ERR_TOPOLOGIES, "topologies"},
      {&AniObj_v4::LoadAnimatables, ERR_ANIMATABLES, "animatables"},
      {&AniObj_v4::LoadGlobalPivots, ERR_GLOBAL_PIVOTS, "global pivots"},
      {&AniObj_v4::LoadPlaceholders, ERR_PLACEHOLDERS, "placeholders"},
      {&AniObj_v4::LoadLocalPivots, ERR_LOCAL_PIVOTS, "local pivots"},
      {&AniObj_v4::LoadGeomBuffers, ERR_GEOMETRY, "geometry"},
      {&AniObj_v4::LoadAnimations, ERR_ANIMATIONS, "animations"},
  };
  for (const Section& s : kSections) {
    if ((this->*s.read)(in) < 0 || !in.ok()) return fail(s.code, s.name);
    Lib3DGame::SoundUpdate();
  }
  // Relies on at least one animation being present, which LoadAnimations has ensured. InitObj
  // follows so that it builds from indices already checked.
  const int bad = CheckIndices();
  if (bad < 0) return fail(bad, "index check");
  if (InitObj() < 0) return fail(ERR_INIT, "init");
  return 0;
}

int AniObj_v4::LoadMaterials(ItemReader& in) {
  const int M = in.S16();
  // Eight bytes a material are demanded before allocating: 100 materials need 800 bytes left in
  // the item, so an absurd count is refused without claiming memory.
  if (M < 0 || !in.Fits(static_cast<int64_t>(M) * 8)) return -1;
  m_mtls = new (std::nothrow) gxAniMtl[M > 0 ? M : 1];
  if (!m_mtls) return -1;
  m_mtlCount = M;
  for (int i = 0; i < M && in.ok(); ++i) m_mtls[i].load(in, m_channelBase);
  return in.ok() ? 0 : -1;
}

int AniObj_v4::LoadTopologies(ItemReader& in) {
  const int D = in.S8();
  if (!in.ok()) return -1;
  // One entry is kept back for the closing 255 written at index D, hence D must stay below
  // kMaxDescEntries.
  if (D < 0 || D >= kMaxDescEntries) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "descriptor of %d entries", D);
    return -1;
  }
  m_desc = new (std::nothrow) GXVtxDescList[kMaxDescEntries];
  if (!m_desc) return -1;
  for (int i = 0; i < D; ++i) {
    m_desc[i].attr = in.S8();
    m_desc[i].type = in.S8();
    if (m_desc[i].attr == GXATTR_BONE_WEIGHT) m_boneWeights = true;
  }
  if (!in.ok()) return -1;
  m_desc[D] = GXVtxDescList{255, 0};
  m_descCount = D;
  for (int m = 0; m < m_meshCount; ++m) {
    // The owner is set before the topology is read, so the mesh can already reach the model while
    // loading.
    m_meshes[m].m_owner = this;
    const int rc = m_meshes[m].loadTopology(in, m_vtxFmt);
    if (rc < 0) return rc;
    // A mesh's own descriptor can also bring bone weights, but here an entry of type GXINDEX_NONE
    // does not count. One such mesh sets the flag for the whole model.
    for (int e = 0; e < kMaxDescEntries && m_meshes[m].m_desc[e].attr != 255; ++e)
      if (m_meshes[m].m_desc[e].attr == GXATTR_BONE_WEIGHT && m_meshes[m].m_desc[e].type != GXINDEX_NONE)
        m_boneWeights = true;
  }
  return in.ok() ? 0 : -1;
}

// All twelve counts come first and the records follow, so the total can be checked before any list
// is allocated. A record is two shorts: counts of 2 and 3 need 20 bytes. An empty list keeps its
// null pointer.
int AniObj_v4::LoadAnimatables(ItemReader& in) {
  int total = 0;
  for (int l = 0; l < ANIMATABLE_LISTS; ++l) {
    const int c = in.S16();
    if (!in.ok()) return -1;
    if (c < 0) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "animatable count %d", c);
      return -1;
    }
    m_animatableCount[l] = c;
    total += c;
  }
  if (!in.Fits(static_cast<int64_t>(total) * 4)) return -1;
  for (int l = 0; l < ANIMATABLE_LISTS; ++l) {
    const int c = m_animatableCount[l];
    if (c == 0) continue;
    m_animatables[l] = new (std::nothrow) gxAnimatable[c];
    if (!m_animatables[l]) return -1;
    for (int i = 0; i < c; ++i) {
      m_animatables[l][i].element = in.S16();
      m_animatables[l][i].channel = in.S16();
      // Keeps the base one past the highest channel named: a record on channel 9 raises it to at
      // least 10.
      if (m_animatables[l][i].channel + 1 > m_channelBase) m_channelBase = m_animatables[l][i].channel + 1;
    }
  }
  return in.ok() ? 0 : -1;
}

int AniObj_v4::LoadGlobalPivots(ItemReader& in) {
  const int N = in.U8();
  if (!in.ok()) return -1;
  m_globals = new (std::nothrow) gxGlobalPivot[N > 0 ? N : 1];
  m_globalBits = new (std::nothrow) unsigned[BitWords(N)]();
  if (!m_globals || !m_globalBits) return -1;
  m_globalCount = N;
  for (int i = 0; i < N; ++i) {
    if (HasNames() && !m_globals[i].LoadName(in, this)) return -1;
    m_globals[i].m_rotParent = in.S8();
    m_globals[i].m_posParent = in.S8();
  }
  if (!in.ok()) return -1;
  // Pivot i takes channel 2i for its position and 2i + 1 for its rotation, so 4 pivots push the
  // base to at least 8. From here on the base is not negative.
  if (m_channelBase < 2 * N) m_channelBase = 2 * N;
  // The other pivots' parents lie inside the pivots and form no cycle, so the recursive
  // computation always ends. The base pivot's own are not used (it hangs on the matrix
  // stack), so any value, itself included, is accepted there.
  for (int i = 1; i < N; ++i) {
    for (int p : {m_globals[i].m_rotParent, m_globals[i].m_posParent}) {
      if (p >= N || (p < 0 && i != 0)) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "pivot %d: parent %d of %d", i, p, N);
        return -1;
      }
    }
  }
  // Only element 0, the base pivot, starts as true; the rest are false. 256 elements cover any
  // count a byte can give.
  bool resolved[256] = {true};
  // A pivot is resolved once both its parents are. If 1 hangs on 2 and 2 on 0, the first round
  // resolves 2 and the second resolves 1. If 3 and 4 hang on each other, a round passes without
  // progress and the model is refused. With no pivots or just one, the loop does not run.
  for (int round = 0, done = 1; done < N; ++round) {
    int progress = 0;
    for (int i = 1; i < N; ++i) {
      if (resolved[i]) continue;
      const int r = m_globals[i].m_rotParent, p = m_globals[i].m_posParent;
      if ((r < 0 || resolved[r]) && (p < 0 || resolved[p])) {
        resolved[i] = true;
        ++progress;
      }
    }
    if (!progress) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "pivot parents form a cycle");
      return -1;
    }
    done += progress;
  }
  return 0;
}

int AniObj_v4::LoadPlaceholders(ItemReader& in) {
  const int H = in.U8();
  if (!in.ok()) return -1;
  if (H == 0) return 0;
  m_pchs = new (std::nothrow) gxPCH__[H];
  if (!m_pchs) return -1;
  m_pchCount = H;
  for (int i = 0; i < H; ++i) {
    if (m_pchs[i].load(in, m_type, this) < 0) return -1;
    // Checked here because the pivot count is already known; this is why the global pivots must be
    // read first.
    if (m_pchs[i].m_pivot < 0 || m_pchs[i].m_pivot >= m_globalCount) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "placeholder %d on pivot %d of %d", i, m_pchs[i].m_pivot,
                          m_globalCount);
      return -1;
    }
  }
  return 0;
}

int AniObj_v4::LoadLocalPivots(ItemReader& in) {
  for (int m = 0; m < m_meshCount; ++m)
    if (m_meshes[m].loadMatrices(in, m_globalCount) < 0) return -1;
  return in.ok() ? 0 : -1;
}

// The eight coordinate counts stand together ahead of the coordinate data, whereas positions and
// colours each follow their own count. Any change to the order of reads misplaces everything after
// it.
int AniObj_v4::LoadGeomBuffers(ItemReader& in) {
  // The size is checked before allocating: 100 positions ask for 300 floats, or 1200 bytes.
  auto readFloats = [&](float*& dst, int64_t count) {
    if (!in.Fits(count * 4)) return false;
    dst = new (std::nothrow) float[count > 0 ? count : 1];
    return dst && in.Floats(dst, count);
  };
  m_posCount = in.S16();
  if (!in.ok() || m_posCount < 0 || !readFloats(m_positions, static_cast<int64_t>(m_posCount) * 3)) return -1;
  m_clrCount = in.S16();
  if (!in.ok() || m_clrCount < 0 || !in.Fits(static_cast<int64_t>(m_clrCount) * 3)) return -1;
  m_colors = new (std::nothrow) unsigned char[m_clrCount > 0 ? m_clrCount * 3 : 1];
  if (!m_colors || !in.Read(m_colors, static_cast<int64_t>(m_clrCount) * 3)) return -1;
  int sets = 0;
  bool ended = false;
  for (int s = 0; s < 8; ++s) {
    m_texCount[s] = in.S16();
    if (!in.ok() || m_texCount[s] < 0) return -1;
    if (m_texCount[s] == 0) {
      ended = true;
    } else {
      // The sets are the leading non-zero counts: a gap would shift every later set.
      if (ended) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "coordinate set %d after an empty one", s);
        return -1;
      }
      ++sets;
    }
  }
  for (int s = 0; s < sets; ++s) {
    const int64_t floats = static_cast<int64_t>(m_texCount[s]) * 2;
    if (s < 2) {
      if (!readFloats(m_texCoords[s], floats)) return -1;
    } else {
      // Only two sets are kept, but later ones must still be stepped over to reach the normal
      // counts. Counts of 40, 40 and 10 skip 80 bytes for the third set; its count then becomes 0
      // because no data is held for it.
      if (!in.Skip(floats * 4)) return -1;
      m_texCount[s] = 0;
    }
  }
  m_texSetCount = sets < 2 ? sets : 2;
  m_nrmCount = in.S16();
  m_tgtCount = in.S16();
  if (!in.ok() || m_nrmCount < 0 || m_tgtCount < 0) return -1;
  // Both kinds share one array, so tangent-space vector v starts at float (m_nrmCount + v) * 3.
  return readFloats(m_normals, (static_cast<int64_t>(m_nrmCount) + m_tgtCount) * 3) ? 0 : -1;
}

int AniObj_v4::LoadAnimations(ItemReader& in) {
  const int A = in.S16();
  if (!in.ok()) return -1;
  GAME_ASSERT_AT(A > 0, "LoadAnimations", 675);
  // A model without animations has nothing its players could play.
  if (A <= 0 || !in.Fits(static_cast<int64_t>(A) * 8)) return -1;
  m_anims = new (std::nothrow) gxAnimation[A];
  if (!m_anims) return -1;
  m_animCount = A;
  for (int a = 0; a < A; ++a) {
    const int ch = m_anims[a].load(in, m_dimTable, m_channelCount);
    if (ch < 1) return -1;
    // The first animation is loaded without a table and later ones are given its table. Ownership
    // moves to the model here, so that the table is released once, by the model's destructor.
    if (a == 0) {
      m_dimTable = m_anims[0].m_dimTable;
      m_anims[0].m_ownsDimTable = false;
    }
    m_channelCount = ch;
  }
  return 0;
}

int AniObj_v4::CheckIndices() {
  gxAnimation& anim = m_anims[0];  // all animations share one layout
  // The dimension is an upper bound, since evaluation writes into small fixed buffers: a wider
  // channel would write past them, while a narrower one is accepted.
  auto channelFits = [&](int c, int maxDim) { return c >= 0 && c < m_channelCount && anim.Dim(c) <= maxDim; };

  for (int i = 0; i < m_mtlCount; ++i) {
    const gxAniMtl& mt = m_mtls[i];
    for (int c : {mt.m_opacityChannel, mt.m_uChannel[0], mt.m_uChannel[1], mt.m_vChannel[0], mt.m_vChannel[1]})
      if (c >= 0 && !channelFits(c, 1)) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "material %d: channel %d", i, c);
        return ERR_MATERIALS;
      }
  }
  for (int m = 0; m < m_meshCount; ++m) {
    const gxAniMesh& mesh = m_meshes[m];
    for (int g = 0; g < mesh.m_groupCount; ++g)
      for (int l = 0; l < mesh.m_groups[g].m_dlistCount; ++l) {
        const gxAniDList& dl = mesh.m_groups[g].m_dlists[l];
        for (int i = 0; i < dl.m_paletteSize; ++i)
          if (dl.m_palette[i] < 0 || dl.m_palette[i] >= mesh.m_meshPivotCount) {
            __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "mesh %d: palette names mesh pivot %d of %d", m,
                                dl.m_palette[i], mesh.m_meshPivotCount);
            return ERR_TOPOLOGIES;
          }
      }
  }
  // Indexed by animatable list. Coordinate sets 2 to 7 had their counts zeroed when their data was
  // skipped, so their records get a wide limit instead of refusing the model.
  const int limits[ANIMATABLE_LISTS] = {m_posCount, m_clrCount, m_texCount[0], m_texCount[1], 0x7FFF, 0x7FFF,
                                        0x7FFF,     0x7FFF,     0x7FFF,        0x7FFF,        m_nrmCount, m_tgtCount};
  const int dims[ANIMATABLE_LISTS] = {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3};
  for (int l = 0; l < ANIMATABLE_LISTS; ++l)
    for (int i = 0; i < m_animatableCount[l]; ++i) {
      const gxAnimatable& r = m_animatables[l][i];
      if (r.element < 0 || r.element >= limits[l] || !channelFits(r.channel, dims[l])) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "animatable %d of list %d: element %d, channel %d", i, l,
                            r.element, r.channel);
        return ERR_ANIMATABLES;
      }
    }
  for (int i = 0; i < m_globalCount; ++i) {
    // The rotation channel must have exactly four components when it is evaluated as a quaternion.
    // Look-at and copied rotations are exempt because computeGlobalPivot does not read a
    // quaternion for them.
    const int rt = anim.CurveType(2 * i + 1);
    if (!channelFits(2 * i, 3) || !channelFits(2 * i + 1, 4) ||
        (rt != GXCURVE_LOOKAT && rt != GXCURVE_COPYROT && anim.Dim(2 * i + 1) != 4)) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "pivot %d: channels %d, %d do not fit", i, 2 * i, 2 * i + 1);
      return ERR_GLOBAL_PIVOTS;
    }
  }
  const int N = m_channelBase;
  const int boundDims[4] = {3, 1, 3, 3};
  // The bounding channels follow the base and are optional: with a base of 40 and 42 channels,
  // only 40 and 41 exist and are checked.
  for (int k = 0; k < 4; ++k)
    if (N + k < m_channelCount && anim.Dim(N + k) > boundDims[k]) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "bounding channel %d of dimension %d", N + k, anim.Dim(N + k));
      return ERR_ANIMATIONS;
    }
  return 0;
}

// Needed whenever the time, the animation or the player changes, because a marked pivot is
// returned as it stands. Also drops the marks set through MarkPivotComputed.
void AniObj_v4::clearComputedPivots() {
  if (m_globalBits) std::memset(m_globalBits, 0, sizeof(unsigned) * BitWords(m_globalCount));
  for (int m = 0; m < m_meshCount; ++m) m_meshes[m].ClearComputed();
}

// Computes the parents first, then this pivot, and marks it so that children sharing a parent do
// not repeat the work. A pivot marked by the caller keeps the caller's matrix. A parent of -1 ends
// the recursion at the first test. Orientation comes from the rotation parent and location from
// the position parent, which may be different pivots.
void AniObj_v4::computeGlobalPivot(int i, float t, gxAnimation* anim) {
  if (i < 0 || i >= m_globalCount || BitTest(m_globalBits, i) || !anim) return;
  gxGlobalPivot& gp = m_globals[i];
  // The base pivot's parents are not checked at load: it hangs on nothing here.
  const int rotParent = i == 0 ? -1 : gp.m_rotParent, posParent = i == 0 ? -1 : gp.m_posParent;
  computeGlobalPivot(rotParent, t, anim);
  computeGlobalPivot(posParent, t, anim);
  static const CMatrix kIdentity;
  const CMatrix& R = rotParent >= 0 ? m_globals[rotParent].m_matrix : kIdentity;
  const CMatrix& P = posParent >= 0 ? m_globals[posParent].m_matrix : kIdentity;
  float p[4] = {0, 0, 0, 0};
  const int type = anim->CurveType(2 * i + 1);
  // The target is formed with the inverse view matrix applied and the result is multiplied by the
  // view matrix afterwards, so the facing is worked out with the view taken out and then put back.
  // Without a camera both are the default matrix.
  if (type == GXCURVE_LOOKAT) {
    CCamera* cam = g_pLib3D ? g_pLib3D->m_camera : nullptr;
    const CMatrix& C = cam ? *cam->GetInverseViewMatrix() : kIdentity;
    const CMatrix& V = cam ? *cam->GetViewMatrix() : kIdentity;
    CMatrix T;
    T.SetMult(C, P);
    (anim->*(anim->m_posEval))(2 * i, t, p);
    Vector3d target;
    T.TransformVector(&target.x, p);
    // compute takes a pointer to a modifiable matrix, so it is handed a copy and not the camera's
    // own.
    CMatrix camCopy(C);
    static_cast<gxLookAtCurve*>(anim->m_curves[2 * i + 1])->compute(&camCopy, &gp.m_matrix, target);
    gp.m_matrix.PreMult(V);
  } else if (type == GXCURVE_COPYROT) {
    // The rotation parent's matrix is taken over whole and only its translation replaced; channel
    // 2i + 1 is not evaluated.
    gp.m_matrix.Load(R);
    (anim->*(anim->m_posEval))(2 * i, t, p);
    float at[3];
    P.TransformVector(at, p);
    gp.m_matrix.SetTranslation(at[0], at[1], at[2]);
  } else {
    float q[4] = {0, 0, 0, 1};
    (anim->*(anim->m_rotEval))(2 * i + 1, t, q);
    // This scratch matrix is shared by all pivots; it is filled only after the parents' recursion
    // has finished, so they cannot overwrite it.
    m_scratchRot.SetQuaternion(q[0], q[1], q[2], q[3]);
    gp.m_matrix.SetMult(R, m_scratchRot);
    (anim->*(anim->m_posEval))(2 * i, t, p);
    float at[3];
    // The position goes through the position parent: if that only shifts by (5, 0, 0), a local (0,
    // 0, 2) lands at (5, 0, 2).
    P.TransformVector(at, p);
    gp.m_matrix.SetTranslation(at[0], at[1], at[2]);
  }
  BitSet(m_globalBits, i);
}

// The pivot's own rotation and position, without parents and without touching the stored matrices
// or marks. out is left as it was when the pivot's channels are absent: 10 channels serve pivots 0
// to 4.
void AniObj_v4::getLocalPivotMtx(int i, float t, gxAnimation* anim, CMatrix& out) {
  if (i < 0 || !anim || 2 * i + 1 >= anim->m_channelCount) return;
  float q[4] = {0, 0, 0, 1};
  float p[4] = {0, 0, 0, 0};
  (anim->*(anim->m_rotEval))(2 * i + 1, t, q);
  (anim->*(anim->m_posEval))(2 * i, t, p);
  out.SetQuaternion(q[0], q[1], q[2], q[3]);
  out.SetTranslation(p[0], p[1], p[2]);
}

// Writes the whole pose into one float array, using the table as each channel's offset: with
// entries 0 and 3 for the first two channels, the position starts at out[0] and the rotation at
// out[3]. out must have room for the last channel's values.
void AniObj_v4::SaveAnimatables(float t, gxAnimation* anim, float* out) {
  if (!anim || !out) return;
  const unsigned short* dim = anim->m_dimTable;
  for (int i = 0; i < m_globalCount && 2 * i + 1 < anim->m_channelCount; ++i) {
    (anim->*(anim->m_posEval))(2 * i, t, out + dim[2 * i]);
    (anim->*(anim->m_rotEval))(2 * i + 1, t, out + dim[2 * i + 1]);
  }
  // Channels past the pivots' pairs hold no rotations, so they go through the position evaluator.
  for (int c = 2 * m_globalCount; c < anim->m_channelCount; ++c) (anim->*(anim->m_posEval))(c, t, out + dim[c]);
}
