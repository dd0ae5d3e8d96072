/*
 * Turns a mesh item from a file into one interleaved vertex array and one 16-bit triangle index
 * array, then draws it group by group with OpenGL ES client arrays. Load reads the attribute
 * arrays and the groups' display lists, and BuildDisplayLists passes them through
 * DListVertexBuilder, unrolls the commands to triangles and joins the groups' indices. A full
 * SendBuffersToGPU must come before Render or RenderGroups, because those two re-point texture
 * coordinates but not positions, normals or colours. The player half keeps a table of pointers to
 * texture slots, so its Init has to run before SetTextures or SetTexMap can store anything.
 */
#include "Lib3D/Animation/CAniObjDLists.h"

#include <GLES/gl.h>
#include <android/log.h>

#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Lib3D/Animation/DListBuilder.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/Vector.h"

namespace {

const char kTag[] = "DList";

// Logs the reason and returns the error code, so that a load step can fail in one statement.
// Arrays already allocated stay in the members, and the destructor frees them.
int Refuse(const char* why) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "mesh refused: %s", why);
  return CAniObjDLists::ERR_REFUSED;
}

// x' = m0 x + m1 y + m2 z + m3 and so on: the rows of CMatrix with the translation last.
void TransformPoint(const float* e, const float* p, float* out) {
  // The inputs are copied first, so out may be the same array as p.
  const float x = p[0], y = p[1], z = p[2];
  out[0] = e[0] * x + e[1] * y + e[2] * z + e[3];
  out[1] = e[4] * x + e[5] * y + e[6] * z + e[7];
  out[2] = e[8] * x + e[9] * y + e[10] * z + e[11];
}

// The two low bits alone decide: flags 4 leave 0 and repeat, flags 5 leave 1 and clamp.
_GXTexWrapMode StageWrap(uint16_t flags) { return (flags & 3) == 0 ? GX_REPEAT : GX_CLAMP; }

ShaderMgr* Shaders() { return g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr; }

// The group's shader, or the forced one, as the table knows it.
int ShaderIdFor(const gxGroup& g) {
  // A forced shader of 0 or more replaces the group's own, and a negative one means none is
  // forced. g_pLib3D and its shader table must not be null here; Render and RenderGroups test both
  // before they come this way.
  const int id = g_pLib3D->m_forcedShader >= 0 ? g_pLib3D->m_forcedShader : g.m_shader;
  return Shaders()->ValidateShader(id);
}

}  // namespace

// One light is shared by all meshes. Each group that Render draws with shader 19 moves it a step,
// so its speed follows the number of such draws and not the time.
CAniObjDLists::MovingLight CAniObjDLists::s_movingLight = {0, 0, 1, 1};

gxGroup::gxGroup()
    : m_owner(nullptr),
      m_numStages(0),
      m_dlist(nullptr),
      m_dlistSize(0),
      m_shader(0),
      m_numTris(0),
      m_numVerts(0),
      m_primKind(0),
      m_indices(nullptr),
      m_numCmds(0),
      m_cmdStarts(nullptr),
      m_cmdKinds(nullptr) {
  // kNoTexture has the top bit set, which SetTextures takes as "no texture" for the stage.
  for (int i = 0; i < kMaxStages; ++i) {
    m_texIds[i] = kNoTexture;
    m_stageFlags[i] = 0;
  }
}

// The group owns these four arrays but not m_owner. After a finished build m_indices is null,
// since the indices have moved to the mesh's array.
gxGroup::~gxGroup() {
  delete[] m_dlist;
  delete[] m_indices;
  delete[] m_cmdStarts;
  delete[] m_cmdKinds;
}

int gxGroup::CountNumPrimitives() const {
  if (!m_cmdStarts) return 0;
  int n = 0;
  // A command's length is the gap between neighbouring starts: starts 0, 6, 10 give lengths 6 and
  // 4. That is why the array has one entry more than there are commands.
  for (int k = 0; k < m_numCmds; ++k) n += dlist::Triangles(CommandKind(k), m_cmdStarts[k + 1] - m_cmdStarts[k]);
  return n;
}

// Works while m_cmdStarts still counts from this group's own m_indices, so BuildDisplayLists calls
// it before it shifts the starts to the mesh's array. Once the group's indices are gone it returns
// at once.
void gxGroup::DeStripify() {
  if (!m_indices || !m_cmdStarts) return;
  const int tris = CountNumPrimitives();
  // Three indices a triangle, plus one spare entry so that a group without triangles still gets a
  // real array.
  uint16_t* out = new (std::nothrow) uint16_t[static_cast<size_t>(tris) * 3 + 1];
  // Both allocations are made before anything old is freed, so a failure leaves the group as it
  // was.
  int* starts = new (std::nothrow) int[2];
  if (!out || !starts) {
    delete[] out;
    delete[] starts;
    return;
  }
  int written = 0;
  for (int k = 0; k < m_numCmds; ++k) {
    const uint8_t kind = static_cast<uint8_t>(CommandKind(k));
    dlist::Unroll(m_indices, m_cmdStarts + k, &kind, 1, out + written);
    // Moves on by the same count that sized the buffer, so the sum ends at tris * 3. With commands
    // of 2 and 3 triangles the second is written at index 6 and the total is 15.
    written += 3 * dlist::Triangles(kind, m_cmdStarts[k + 1] - m_cmdStarts[k]);
  }
  // The old arrays can go only now: the loop above reads the indices, the starts and, through
  // CommandKind, the kinds up to its last turn.
  delete[] m_indices;
  m_indices = out;
  delete[] m_cmdStarts;
  m_cmdStarts = starts;
  m_cmdStarts[0] = 0;
  m_cmdStarts[1] = written;
  delete[] m_cmdKinds;
  // Without kinds CommandKind falls back to m_primKind, which is set to triangles just below.
  m_cmdKinds = nullptr;
  m_numCmds = 1;
  m_primKind = GXPRIM_TRIANGLES;
}

// ---------------------------------------------------------------------------------------

CAniObjDLists::CAniObjDLists(int type)
    : m_crtTexSet{0, 0},
      m_type(type),
      m_numPositions(0),
      m_secondCount(0),
      m_numGroups(0),
      m_numTexSets(0),
      m_posComps(3),
      m_texComps(0),
      m_colorSize(0),
      m_desc(nullptr),
      m_positions(nullptr),
      m_nbt(nullptr),
      m_normals(nullptr),
      m_texCoords{},
      m_colors(nullptr),
      m_bboxCenter{0, 0, 0},
      m_bboxRadius(0),
      m_extra{},
      m_groups(nullptr),
      m_vertices(nullptr),
      m_indices(nullptr),
      m_numVertices(0),
      m_numIndices(0),
      m_posOffset(0),
      m_colorOffset(-1),
      m_texOffset{-1, -1, -1, -1, -1, -1, -1, -1},
      m_normalOffset(-1),
      m_binormalOffset(-1),
      m_tangentOffset(-1),
      m_stride(0),
      m_numNormals(0),
      m_numNbt(0),
      m_numTexCoords{},
      m_numColors(0),
      m_marks(nullptr),
      m_newBuffers{nullptr, nullptr} {
  m_meshCount = 1;
  m_animCount = 1;
}

// Load stops at the first failure and undoes nothing, so this has to cope with a half-loaded mesh.
// Pointers start as null, and deleting null does nothing.
CAniObjDLists::~CAniObjDLists() {
  ClearGLBuffers();
  ClearGLNewBuffers();
  delete[] m_marks;
  delete[] m_desc;
  delete[] m_positions;
  delete[] m_nbt;
  delete[] m_normals;
  for (float* t : m_texCoords) delete[] t;
  delete[] m_colors;
  delete[] m_groups;
}

int CAniObjDLists::LoadMinimal(LZMAFile* file) {
  m_meshCount = 1;
  m_animCount = 1;
  m_flags = 0;
  // Without a file the counts keep their former values and the result is still 0. No group or
  // vertex array is made, so a mesh loaded this way draws nothing.
  if (file) {
    m_numPositions = file->readShort();
    m_secondCount = file->readShort();
  }
  return 0;
}

// Reads in the file's order: header, optional extra floats, format list, attribute arrays,
// descriptor, groups; then it builds the drawing arrays. The steps cannot be swapped, because each
// one starts where the last left the reader, and the format list decides which arrays follow. The
// unnamed parameters are ignored.
int CAniObjDLists::Load(LZMAFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool, int size,
                        unsigned short packIndex) {
  m_meshCount = 1;
  m_animCount = 1;
  m_packageIndex = packIndex;
  m_flags = 0;
  m_numTexSets = 0;
  m_posComps = 3;
  m_texComps = 0;
  m_colorSize = 0;
  // Its lists cannot be decoded without a descriptor, which the old form does not store.
  if (m_type != TYPE_DLIST) return Refuse("no display-list descriptor in this type");
  if (!file || !g_pLib3D) return Refuse("no file or no drawing device");
  // The code below assigns its arrays without freeing older ones, so a second load would lose the
  // first set.
  if (m_groups || m_positions) return Refuse("loaded twice");

  ItemReader in(file, size);
  m_numPositions = in.S16();
  m_secondCount = in.S16();
  m_numGroups = in.S16();
  for (float& c : m_bboxCenter) c = in.F32();
  m_bboxRadius = in.F32();
  if (!in.ok()) return Refuse("header cut short");
  if (m_numPositions < 0 || m_numGroups < 0) {
    const int groups = m_numGroups;
    m_numGroups = 0;  // no group array to walk in the destructor's callers
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%d positions, %d groups", m_numPositions, groups);
    return Refuse("negative counts");
  }

  // The vertex format list, ended by attribute 255 within the slots of a format.
  uint8_t first = in.U8();
  // A 255 in first place does not end the list: it announces ten extra floats, and the byte after
  // them is the real first attribute. A second 255 there does end the list, leaving it without
  // entries.
  if (first == 255) {
    for (float& e : m_extra) e = in.F32();
    first = in.U8();
  }
  GXVtxAttrFmtList fmt[Lib3D::kVtxFmtSlot];
  int entries = 0;
  bool ended = false;
  for (; entries < Lib3D::kVtxFmtSlot && in.ok(); ++entries) {
    GXVtxAttrFmtList& e = fmt[entries];
    // The first attribute was already taken from the reader by the test for the extra floats. The
    // ending entry has its other three bytes read as well before the loop stops, which leaves the
    // reader at the attribute arrays.
    e.attr = entries == 0 ? first : in.U8();
    e.cnt = in.U8();
    e.type = in.U8();
    e.frac = in.U8();
    if (e.attr == GXATTR_END) {
      ended = true;
      break;
    }
  }
  if (!in.ok()) return Refuse("format list cut short");
  if (!ended) return Refuse("format list without its end");
  int texSets = 0;
  for (int i = 0; i < entries; ++i) {
    const int a = fmt[i].attr;
    if (a == GXATTR_NRM) m_flags |= FLAG_NORMALS;
    if (a == GXATTR_CLR0) {
      m_flags |= FLAG_COLORS;
      // Bytes per colour in the file: a component count of 0 means 3 bytes, anything else 4.
      m_colorSize = fmt[i].cnt == 0 ? 3 : 4;
    }
    if (a >= GXATTR_TEX0 && a <= GXATTR_TEX7) ++texSets;
    if (a == GXATTR_NBT) m_flags |= FLAG_NBT;
  }
  // The per-set arrays have 8 places. A list can exceed that by naming the same texture attribute
  // more than once.
  if (texSets > 8) return Refuse("more than 8 texture sets");
  m_numTexSets = static_cast<uint8_t>(texSets);
  m_vtxFmt = g_pLib3D->RegisterVtxFmt(fmt);
  if (m_vtxFmt < 0) return Refuse("vertex format not registered");

  // Attribute arrays; each count is checked against what the item still holds first.
  if (!in.Fits(static_cast<int64_t>(m_numPositions) * 12)) return Refuse("positions cut short");
  m_positions = new (std::nothrow) float[static_cast<size_t>(m_numPositions) * 3 + 1];
  if (!m_positions) return ERR_POSITIONS;
  in.Floats(m_positions, m_numPositions * 3);
  if (m_flags & (FLAG_NORMALS | FLAG_NBT)) {
    // One count and one array serve both flags. If both are set the data goes to m_normals and
    // m_nbt stays null. For either one, n counts vectors of three floats.
    const int n = in.U16();
    if (!in.Fits(static_cast<int64_t>(n) * 12)) return Refuse("normals cut short");
    float*& dst = (m_flags & FLAG_NORMALS) ? m_normals : m_nbt;
    dst = new (std::nothrow) float[static_cast<size_t>(n) * 3 + 1];
    if (!dst) return ERR_NORMALS;
    in.Floats(dst, n * 3);
    ((m_flags & FLAG_NORMALS) ? m_numNormals : m_numNbt) = n;
  }
  for (int s = 0; s < m_numTexSets; ++s) {
    // Read unsigned, so unlike the position count it needs no test for a negative value.
    const int n = in.U16();
    if (!in.Fits(static_cast<int64_t>(n) * 8)) return Refuse("texture coordinates cut short");
    m_texCoords[s] = new (std::nothrow) float[static_cast<size_t>(n) * 2 + 1];
    if (!m_texCoords[s]) return ERR_TEXCOORDS;
    in.Floats(m_texCoords[s], n * 2);
    m_numTexCoords[s] = n;
    m_texComps = 2;
  }
  if (m_flags & FLAG_COLORS) {
    const int n = in.U16();
    if (!in.Fits(static_cast<int64_t>(n) * m_colorSize)) return Refuse("colours cut short");
    m_colors = new (std::nothrow) uint8_t[static_cast<size_t>(n) * m_colorSize + 1];
    if (!m_colors) return ERR_COLORS;
    in.Read(m_colors, static_cast<int64_t>(n) * m_colorSize);
    m_numColors = n;
  }
  if (!in.ok()) return Refuse("arrays cut short");

  const int groups = m_numGroups;
  // The constructor nulls every pointer of a group, so a return in the middle of the group loop
  // still leaves an array that can be deleted.
  m_groups = new (std::nothrow) gxGroup[groups > 0 ? groups : 1];
  if (!m_groups) {
    // The player sizes its slot table and runs its loops by this count, so it must not promise
    // groups that do not exist.
    m_numGroups = 0;
    return Refuse("no memory for the groups");
  }

  // The byte is taken as signed: 0 to 127 are usable, while 200 becomes -56 and is refused.
  const int8_t descCount = static_cast<int8_t>(in.U8());
  if (!in.ok() || descCount < 0) return Refuse("bad descriptor count");
  m_desc = new (std::nothrow) GXVtxDescList[descCount + 1];
  if (!m_desc) return ERR_DESC;
  for (int i = 0; i < descCount; ++i) {
    m_desc[i].attr = in.U8();
    m_desc[i].type = in.U8();
  }
  // The end mark is added here, which is what the extra entry is for. The functions that take
  // m_desc are given no length, so they depend on it.
  m_desc[descCount] = GXVtxDescList{255, 0};
  if (!in.ok()) return Refuse("descriptor cut short");

  ShaderMgr* sm = Shaders();
  for (int g = 0; g < groups; ++g) {
    gxGroup& group = m_groups[g];
    group.m_owner = this;
    const int shader = in.U8();
    // Without a shader table the file's number is kept as it is; ShaderIdFor validates again at
    // each draw.
    group.m_shader = static_cast<uint8_t>(sm ? sm->ValidateShader(shader) : shader);
    const int stages = in.U8();
    // Tested before m_numStages is set, so a group never claims more stages than its two arrays
    // hold.
    if (stages > gxGroup::kMaxStages) return Refuse("more than 8 stages");
    group.m_numStages = static_cast<uint8_t>(stages);
    for (int s = 0; s < stages; ++s) {
      group.m_texIds[s] = in.U16();
      group.m_stageFlags[s] = in.U16();
    }
    const int32_t length = in.S32();
    if (!in.ok()) return Refuse("group record cut short");
    if (!in.Fits(length)) return Refuse("display list longer than the item");
    // Rounds up to a multiple of 32: a length of 50 gives 81 and then 64, and a length of 64 stays
    // 64. The new array is zero-filled, so the tail beyond the list is zeros.
    const size_t buffer = (static_cast<size_t>(length) + 31) & ~static_cast<size_t>(31);
    group.m_dlist = new (std::nothrow) uint8_t[buffer > 0 ? buffer : 1]();
    if (!group.m_dlist) return ERR_DLIST;
    in.Read(group.m_dlist, length);
    // The walks end at the list's own length, never in the zero padding.
    group.m_dlistSize = length;
    SetupDList(group.m_dlist, length, m_desc, m_vtxFmt);
    // These counts come from the list itself. GetMeshGroupVerts, GetMeshGroupFaces and the
    // performance counters report them, not the sizes of the built arrays.
    GetDListInfo(group.m_dlist, length, m_desc, group.m_numTris, group.m_numVerts);
  }
  if (!in.ok()) return Refuse("groups cut short");

  // The separate BUILD_ codes end here: the caller of Load sees ERR_REFUSED for all of them.
  return BuildDisplayLists() < 0 ? ERR_REFUSED : 0;
}

// Works in two rounds over the groups. In the first, one builder takes in the lists of all groups,
// so they share a single vertex array and its count and layout are final only after the last
// group. In the second, the groups' indices are unrolled and joined. The source arrays must still
// be in place, as the builder is given pointers to them.
int CAniObjDLists::BuildDisplayLists() {
  if (!m_desc || !m_positions || !m_groups) return ERR_REFUSED;
  DListSources src;
  src.positions = m_positions;
  src.numPositions = m_numPositions;
  // The NBT array takes the place of the normals when there is one. The count must be chosen by
  // the same test, or it would describe the other array.
  src.normals = m_nbt ? m_nbt : m_normals;
  src.numNormals = m_nbt ? m_numNbt : m_numNormals;
  src.colors = m_colors;
  src.numColors = m_colors ? m_numColors : 0;
  src.colorSize = m_colorSize;
  src.numTexSets = m_numTexSets;
  for (int s = 0; s < 8; ++s) {
    src.texCoords[s] = m_texCoords[s];
    src.numTexCoords[s] = m_texCoords[s] ? m_numTexCoords[s] : 0;
  }

  DListVertexBuilder builder;
  if (builder.Init(m_desc, src) < 0) return BUILD_BUCKETS;
  GAME_ASSERT_AT(!builder.MatrixIndexNotDirect(), "BuildDisplayLists", 523);
  const int vtxSize = builder.ListVertexSize();

  for (int g = 0; g < m_numGroups; ++g) {
    gxGroup& group = m_groups[g];
    // Commands and vertices are counted first, to size the arrays, and the same two numbers then
    // go to AddGroup along with those arrays.
    const int commands = CountDListCommands(group.m_dlist, group.m_dlistSize, vtxSize);
    const int verts = CountDListVerts(group.m_dlist, group.m_dlistSize, vtxSize);
    delete[] group.m_cmdStarts;
    delete[] group.m_indices;
    delete[] group.m_cmdKinds;
    // The freed pointers are nulled before the next allocation that can fail, so an early return
    // does not leave the group's destructor to free them twice.
    group.m_numCmds = 0;
    group.m_cmdKinds = nullptr;
    group.m_indices = nullptr;
    // The extra entry holds the end of the last command.
    group.m_cmdStarts = new (std::nothrow) int[static_cast<size_t>(commands) + 1];
    if (!group.m_cmdStarts) return BUILD_CMD_STARTS;
    group.m_cmdStarts[0] = 0;
    group.m_indices = new (std::nothrow) uint16_t[verts > 0 ? verts : 1];
    if (!group.m_indices) return BUILD_GROUP_INDICES;
    group.m_cmdKinds = new (std::nothrow) uint8_t[commands > 0 ? commands : 1];
    if (!group.m_cmdKinds) return BUILD_CMD_STARTS;
    int built = 0;
    dlist::Stop why = dlist::STOP_END;
    const int rc = builder.AddGroup(group.m_dlist, group.m_dlistSize, commands, verts, group.m_indices,
                                    group.m_cmdStarts, group.m_cmdKinds, built, &why);
    GAME_ASSERT_AT(why != dlist::STOP_INVALID, "BuildDisplayLists", 595);
    group.m_numCmds = built;
    if (rc < 0) return rc == DListVertexBuilder::ERR_RECORD ? static_cast<int>(BUILD_RECORD) : static_cast<int>(ERR_REFUSED);
    // The last command's kind stands for the whole group. It matters only when m_cmdKinds is null,
    // since CommandKind prefers the kinds kept per command.
    group.m_primKind = built > 0 ? static_cast<int>(group.m_cmdKinds[built - 1]) : static_cast<int>(GXPRIM_TRIANGLES);
  }

  m_numVertices = builder.VertexCount();
  m_stride = builder.Stride();
  m_posOffset = builder.m_posOffset;
  m_normalOffset = builder.m_normalOffset;
  m_binormalOffset = builder.m_binormalOffset;
  m_tangentOffset = builder.m_tangentOffset;
  m_colorOffset = builder.m_colorOffset;
  for (int s = 0; s < 8; ++s) m_texOffset[s] = builder.m_texOffset[s];
  const size_t bytes = static_cast<size_t>(m_numVertices) * m_stride + 3;
  delete[] m_vertices;
  m_vertices = new (std::nothrow) uint8_t[bytes]();
  if (!m_vertices) return BUILD_VERTICES;
  Lib3DGame::AddMeshBufferSizes(m_numVertices + static_cast<int>(bytes), m_numVertices, 0);
  builder.WriteVertices(m_vertices);

  int total = 0;
  for (int g = 0; g < m_numGroups; ++g) {
    m_groups[g].DeStripify();
    // The last start is the group's index count. It has to be read after DeStripify, because
    // unrolling can change that count.
    total += m_groups[g].m_cmdStarts[m_groups[g].m_numCmds];
  }
  delete[] m_indices;
  m_indices = new (std::nothrow) uint16_t[total > 0 ? total : 1];
  if (!m_indices) return BUILD_INDICES;
  m_numIndices = total;
  Lib3DGame::AddMeshBufferSizes(0, 0, total * 2);
  int at = 0;
  for (int g = 0; g < m_numGroups; ++g) {
    gxGroup& group = m_groups[g];
    const int n = group.m_cmdStarts[group.m_numCmds];
    if (n > 0) memcpy(m_indices + at, group.m_indices, static_cast<size_t>(n) * 2);
    delete[] group.m_indices;
    group.m_indices = nullptr;
    // Moves the starts from the group's own array to the mesh's. With groups of 12 and 30 indices
    // the second is copied to 12, and its starts 0 and 30 become 12 and 42. n is read before this
    // loop because the loop changes the entry it came from. The index values need no change, as
    // all groups use the same vertex array.
    for (int k = 0; k <= group.m_numCmds; ++k) group.m_cmdStarts[k] += at;
    at += n;
  }
  return 0;
}

gxGroup* CAniObjDLists::GetGroup(int group) const {
  // Every bad request ends as null here, which the three getters below turn into 0.
  if (!m_groups || group < 0 || group >= m_numGroups) return nullptr;
  return &m_groups[group];
}

int CAniObjDLists::GetMeshGroupShader(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_shader : 0;
}

int CAniObjDLists::GetMeshGroupVerts(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_numVerts : 0;
}

int CAniObjDLists::GetMeshGroupFaces(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_numTris : 0;
}

int CAniObjDLists::GetRenderFlagsEx() const {
  int flags = RF_POSITIONS;
  if (HasColors()) flags |= RF_COLORS;
  if (m_numTexSets > 0) flags |= RF_TEXCOORDS0;
  return flags;
}

// The caller provides m_numVertices * 32 bytes for vertices and m_numIndices entries for indices.
// Indices are copied unchanged and so count from this mesh's first vertex; a caller that joins
// several meshes must add its own base. If the arrays are gone or the layout has no room for a
// position, nothing is written.
void CAniObjDLists::CopyVBufferAndIdxBuffer(unsigned char* vertices, unsigned short* indices, CMatrix* m) {
  if (!m_vertices || m_stride <= 0 || m_posOffset < 0 || m_posOffset + 12 > m_stride) return;
  const bool colors = HasColors() && m_colorOffset + 4 <= m_stride;
  // The 32-byte vertex has room for two sets: 12 bytes of position, 4 of colour and twice 8 of
  // coordinates.
  const int sets = m_numTexSets < 2 ? m_numTexSets : 2;
  for (int v = 0; v < m_numVertices; ++v) {
    const unsigned char* src = m_vertices + static_cast<size_t>(v) * m_stride;
    unsigned char* dst = vertices + static_cast<size_t>(v) * kBatchStride;
    float p[3];
    // Copied by bytes, because the offsets in the interleaved vertex need not be aligned for
    // floats.
    memcpy(p, src + m_posOffset, sizeof p);
    if (m) {
      float q[3];
      TransformPoint(m->m, p, q);
      memcpy(p, q, sizeof p);
    }
    memcpy(dst, p, sizeof p);
    if (colors)
      memcpy(dst + 12, src + m_colorOffset, 4);
    else
      memset(dst + 12, 0xFF, 4);
    for (int s = 0; s < sets; ++s)
      if (m_texOffset[s] >= 0 && m_texOffset[s] + 8 <= m_stride) memcpy(dst + 16 + 8 * s, src + m_texOffset[s], 8);
  }
  if (m_indices && m_numIndices > 0) memcpy(indices, m_indices, static_cast<size_t>(m_numIndices) * 2);
}

// The vertex and index counts and the groups' starts are kept. Afterwards Render and RenderGroups
// return without drawing, and CopyVBufferAndIdxBuffer writes nothing.
void CAniObjDLists::ClearGLBuffers() {
  delete[] m_vertices;
  m_vertices = nullptr;
  delete[] m_indices;
  m_indices = nullptr;
}

void CAniObjDLists::ClearGLNewBuffers() {
  for (uint8_t*& b : m_newBuffers) {
    delete[] b;
    b = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Drawing.

void CAniObjDLists::SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) {
  Lib3D* lib = g_pLib3D;
  // OpenGL keeps the addresses given below and reads from them at the draw call, so m_vertices has
  // to stay allocated until the last draw that uses it.
  if (!lib || !m_vertices || m_stride <= 0) return;
  const int sets[2] = {set0, set1};
  if (texCoordsOnly) {
    for (int unit = 0; unit < 2; ++unit) {
      const int set = sets[unit];
      // Skips a unit that already points at the wanted set. After a full call on a mesh with two
      // sets the record is 0 and 1, so a request for 0 and 0 re-points unit 1 alone. The record
      // belongs to this mesh, so once another mesh has set its pointers the full call is needed
      // again.
      if (set == -1 || set == m_crtTexSet[unit]) continue;
      if (set < 0 || set >= m_numTexSets || set >= 8 || m_texOffset[set] < 0) continue;  // a set the mesh lacks
      lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
      lib->EnableClientStateTextureCoordArray(true);
      glTexCoordPointer(2, GL_FLOAT, m_stride, m_vertices + m_texOffset[set]);
      m_crtTexSet[unit] = set;
    }
    return;
  }
  // A unit that gets no set below keeps -1, so a later request for a real set is not mistaken for
  // one already in place.
  m_crtTexSet[0] = m_crtTexSet[1] = -1;
  lib->EnableClientStateVertexArray(true);
  glVertexPointer(3, GL_FLOAT, m_stride, m_vertices + m_posOffset);
  // An array left on by another mesh would be read past its end: the lacking ones go off.
  const bool normals = (m_normals || m_nbt) && m_normalOffset >= 0;
  lib->EnableClientStateNormalArray(normals);
  if (normals) glNormalPointer(GL_FLOAT, m_stride, m_vertices + m_normalOffset);
  const bool colors = HasColors();
  lib->EnableClientStateColorArray(colors);
  if (colors) glColorPointer(4, GL_UNSIGNED_BYTE, m_stride, m_vertices + m_colorOffset);
  for (int unit = 0; unit < 2; ++unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    const bool on = unit < m_numTexSets && m_texOffset[unit] >= 0;
    lib->EnableClientStateTextureCoordArray(on);
    if (!on) continue;
    glTexCoordPointer(2, GL_FLOAT, m_stride, m_vertices + m_texOffset[unit]);
    m_crtTexSet[unit] = unit;
  }
}

namespace {

// The group's commands as triangles from the mesh's index array.
void DrawCommands(const gxGroup& g, const uint16_t* indices, int numIndices) {
  for (int k = 0; k < g.m_numCmds; ++k) {
    const int start = g.m_cmdStarts[k], end = g.m_cmdStarts[k + 1];
    // The starts are entries in the mesh's index array. A command that is empty or reaches outside
    // it is passed over.
    if (start < 0 || end > numIndices || end <= start) continue;
    glDrawElements(GL_TRIANGLES, end - start, GL_UNSIGNED_SHORT, indices + start);
    Lib3DGame::CountDrawElementsCall();
  }
}

// The texture in the player's slot for a stage; stages 4-7 have none.
Texture* SlotTexture(Texture*** row, int stage) {
  // A slot is a pointer to someone else's texture pointer, so a texture put there later is seen at
  // the next draw. Null means there is no slot or nothing in it yet.
  if (!row || stage < 0 || stage >= CAniMgrDLists::kSlotsPerGroup) return nullptr;
  Texture** slot = row[stage];
  return slot ? *slot : nullptr;
}

// The shader a group draws with and the texture units it binds (the fewer of the shader's
// and the group's).
Shader* GroupShader(const gxGroup& group, int& shaderId, int& units) {
  shaderId = ShaderIdFor(group);
  Shader* shader = Shaders()->GetShader(shaderId);
  units = shader ? shader->GetTexMapNum() : 0;
  // A shader with 2 maps on a group with 1 stage binds 1 unit. Without a shader the count is 0.
  if (group.m_numStages < units) units = group.m_numStages;
  return shader;
}

Texture*** SlotRow(Texture*** slots, int group) {
  // Four slots a group: the row of group 3 starts at slot 12.
  return slots ? slots + static_cast<size_t>(group) * CAniMgrDLists::kSlotsPerGroup : nullptr;
}

// tex must not be null; both callers test it. The wrap mode is set at every bind because it
// belongs to the stage, and two groups may want the same texture wrapped differently.
void BindStage(int unit, Texture* tex, uint16_t stageFlags) {
  g_pLib3D->EnableTexMap(unit, tex, 0);
  const _GXTexWrapMode wrap = StageWrap(stageFlags);
  tex->SetWrapping(wrap, wrap);
}

}  // namespace

int CAniObjDLists::Render(Texture*** slots, unsigned) {
  Lib3D* lib = g_pLib3D;
  ShaderMgr* sm = Shaders();
  // Returns 1 here too, so the result does not tell whether anything was drawn.
  if (!lib || !sm || !m_groups || !m_vertices || !m_indices) return 1;
  const int mode = lib->m_drawFilter;
  for (int g = 0; g < m_numGroups; ++g) {
    const gxGroup& group = m_groups[g];
    // The pass is chosen by the group's own shader, even when a forced one does the drawing. Mode
    // 1 leaves out shaders 26 and 32, mode 2 draws nothing else, and other modes draw all groups.
    const bool reflection = group.m_shader == 26 || group.m_shader == 32;
    if ((mode == 1 && reflection) || (mode == 2 && !reflection)) continue;
    if (mode != 2 || group.m_shader == 26) Lib3DGame::CountUsedShader(group.m_shader);

    int shaderId = 0, units = 0;
    Shader* shader = GroupShader(group, shaderId, units);
    if (!shader) continue;
    Texture*** row = SlotRow(slots, g);
    Texture* last = nullptr;
    for (int u = 0; u < units; ++u) {
      Texture* tex = SlotTexture(row, shader->GetTexMap(u, group.m_numStages));
      if (!tex || tex == last) continue;
      last = tex;
      BindStage(u, tex, group.m_stageFlags[u]);
    }
    lib->DisableUnusedTexMap(units);
    sm->SetShader(shaderId);

    if (shaderId == 6) {
      const GLfloat env[4] = {1, 1, 1, 200.0f / 255.0f};
      glActiveTexture(GL_TEXTURE1);
      // The line above changed the active unit without going through Lib3D, so its record of that
      // unit is dropped.
      lib->m_activeTexUnit = -1;
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    } else if (shaderId == 19) {
      MovingLight& l = s_movingLight;
      // Taken before the step, so this draw uses the old position. Starting from 0 with a step of
      // 1, x goes up to 67, where dx turns to -1, and the next step brings it back to 66.
      const Vector3d dir(l.x, l.y, 100);
      l.x += l.dx;
      l.y += l.dy;
      if (l.x < -66 || l.x > 66) l.dx = -l.dx;
      if (l.y < -66 || l.y > 66) l.dy = -l.dy;
      // The light is given in the space of the matrix beneath the object's.
      PosMtxStack& stack = lib->m_posStacks[0];
      Vector3d c;
      if (stack.Depth() >= 2) {
        // Must be a copy, since the entry is popped on the next line and pushed back afterwards.
        // With fewer than two matrices there is nothing beneath, and the top one is used.
        CMatrix top = *stack.Top();
        stack.PopMatrix();
        c = lib->ComputeDOT3Light(stack.Top(), dir);
        stack.PushMatrix(&top, 0);
      } else {
        c = lib->ComputeDOT3Light(stack.Top(), dir);
      }
      // The light vector travels as the current colour, which OpenGL uses for the vertices while
      // the colour array is off.
      glColor4f(c.x, c.y, c.z, 1.0f);
    }

    SendBuffersToGPU(true, shader->GetTexCoord(0, m_numTexSets), shader->GetTexCoord(1, m_numTexSets));
    DrawCommands(group, m_indices, m_numIndices);
    // Puts unit 1's texture matrix back after the draw, so that the next group does not inherit
    // this one's.
    if (shaderId == 6 || shaderId == 7) lib->RestoreTexMatrix(1);
    lib->m_perfFaces += group.m_numTris;
    lib->m_perfVerts += group.m_numVerts;
  }
  return 1;
}

// Unlike Render it applies no pass filter, takes stage u straight to unit u, and loads the
// position matrix itself. groupsOn must hold a byte for each group of the mesh.
int CAniObjDLists::RenderGroups(Texture*** slots, unsigned char* groupsOn) {
  Lib3D* lib = g_pLib3D;
  ShaderMgr* sm = Shaders();
  if (!lib || !sm || !m_groups || !m_vertices || !m_indices || !groupsOn) return 1;
  for (int g = 0; g < m_numGroups; ++g) {
    if (!groupsOn[g]) continue;
    const gxGroup& group = m_groups[g];
    int shaderId = 0, units = 0;
    Shader* shader = GroupShader(group, shaderId, units);
    if (!shader) continue;
    Texture*** row = SlotRow(slots, g);
    for (int u = 0; u < units; ++u) {
      Texture* tex = SlotTexture(row, u);
      if (tex) BindStage(u, tex, group.m_stageFlags[u]);
    }
    SendBuffersToGPU(true, shader->GetTexCoord(0, m_numTexSets), shader->GetTexCoord(1, m_numTexSets));
    sm->SetShader(shaderId);
    sm->SetTexGens();
    PosMtxStack& stack = lib->m_posStacks[0];
    stack.LoadCrtMtxInGPU();
    // A mesh without normals has no use for a normal matrix, so it is not set.
    if (m_normals || m_nbt) lib->SetNormalMtx(0, stack.Top(), 1.0f);
    DrawCommands(group, m_indices, m_numIndices);
    // Cleared after each group, before the next one chooses its own shader.
    sm->ClearTexGens();
    lib->m_perfFaces += group.m_numTris;
    lib->m_perfVerts += group.m_numVerts;
  }
  return 1;
}

int CAniObjDLists::RayIntersect(Vector3d*, Vector3d*, Vector3d*, float*, int*, float*, float*) { return 0; }

void CAniObjDLists::UpdateSphericalTexCoord(CMatrix* m, gxGroup* group) {
  if (!m_vertices || !m_indices || !m_marks || m_texComps <= 1 || !m || !group || !group->m_cmdStarts) return;
  if (m_numTexSets < 2 || m_texOffset[1] < 0 || m_normalOffset < 0) return;
  CMatrix rot;
  rot.Load_33(m);
  const CMatrix normalMtx = *rot.InverseXPose();
  for (int k = 0; k < group->m_numCmds; ++k) {
    for (int i = group->m_cmdStarts[k]; i < group->m_cmdStarts[k + 1]; ++i) {
      if (i < 0 || i >= m_numIndices) break;
      const int v = m_indices[i];
      if (v >= m_numVertices || m_marks[v]) continue;
      m_marks[v] = 1;
      uint8_t* vtx = m_vertices + static_cast<size_t>(v) * m_stride;
      float pos[3], p[3], nrm[3], n[3];
      memcpy(pos, vtx + m_posOffset, 12);
      m->TransformVector(p, pos);
      float e[3] = {p[0], -2000.0f, p[2]};
      const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
      for (float& c : e) c /= len;
      memcpy(nrm, vtx + m_normalOffset, 12);
      normalMtx.RotateVector(n, nrm);
      const float d = e[0] * n[0] + e[1] * n[1] + e[2] * n[2];
      const float r[3] = {e[0] - 2 * d * n[0], e[1] - 2 * d * n[1], e[2] - 2 * d * n[2]};
      const float mm = 2.0f * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1) * (r[2] + 1));
      if (!(mm > 0)) continue;
      const float st[2] = {0.5f + r[0] / mm, 0.5f + r[1] / mm};
      memcpy(vtx + m_texOffset[1], st, 8);
    }
  }
}

// ---------------------------------------------------------------------------------------

CAniMgrDLists::CAniMgrDLists(CAniObjDLists* mesh) : m_mesh(mesh), m_slots(nullptr) {}

// Frees the table alone; the mesh and the textures behind the slots are left untouched.
CAniMgrDLists::~CAniMgrDLists() { delete[] m_slots; }

// The table starts with all slots null. Calling this again drops what SetTextures and SetTexMap
// had stored, so they have to be called anew.
int CAniMgrDLists::Init() {
  const int groups = m_mesh && m_mesh->m_numGroups > 0 ? static_cast<int>(m_mesh->m_numGroups) : 0;
  delete[] m_slots;
  m_slots = new (std::nothrow) Texture**[static_cast<size_t>(groups) * kSlotsPerGroup + 1]();
  return m_slots ? 0 : -2;
}

int CAniMgrDLists::IsVisible(CMatrix* m) {
  if (!m_mesh || !m || !g_pLib3D) return 0;
  float c[3];
  TransformPoint(m->m, m_mesh->m_bboxCenter, c);
  Vector3d centre(c[0], c[1], c[2]);
  // The centre goes through the matrix but the radius is passed as stored, in the mesh's own
  // units.
  return g_pLib3D->SphereInFrustum(centre, m_mesh->m_bboxRadius) ? 1 : 0;
}

int CAniMgrDLists::RayIntersect(int, Vector3d* start, Vector3d* vector, Vector3d* hit, float* distance,
                                Texture** texture, float* a, float* b) {
  if (!m_mesh) return 0;
  int group = -1;
  const int rc = m_mesh->RayIntersect(start, vector, hit, distance, &group, a, b);
  // *texture is written on a hit and otherwise keeps the caller's value.
  if (rc && texture) *texture = GetGroupStageTex(group, 0);
  return rc;
}

void CAniMgrDLists::SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) {
  if (m_mesh) m_mesh->SendBuffersToGPU(texCoordsOnly, set0, set1);
}

void CAniMgrDLists::ClearBuffersFromGPU() {
  if (m_mesh) m_mesh->ClearBuffersFromGPU();
}

int CAniMgrDLists::RenderMesh(int, unsigned flags) { return m_mesh ? m_mesh->Render(m_slots, flags) : 0; }

// The range is ignored: the whole mesh is drawn whatever part is asked for.
int CAniMgrDLists::RenderMeshRange(int, int, bool) { return m_mesh ? m_mesh->Render(m_slots, 0) : 0; }

int CAniMgrDLists::RenderMeshGroups(int, unsigned char* groupsOn) {
  return m_mesh ? m_mesh->RenderGroups(m_slots, groupsOn) : 0;
}

int CAniMgrDLists::HasAlpha() {
  ShaderMgr* sm = Shaders();
  if (!m_mesh || !m_mesh->m_groups || !sm) return 0;
  for (int g = 0; g < m_mesh->m_numGroups; ++g) {
    // Looks at the groups' own shaders and does not take a forced one into account.
    const int id = sm->ValidateShader(m_mesh->m_groups[g].m_shader);
    const Shader* s = sm->GetShader(id);
    if (s && s->m_blendMode != 0) return 1;
  }
  return 0;
}

void CAniMgrDLists::SetTextures() {
  if (!m_mesh || !m_slots || !m_mesh->m_groups || !g_pTexLib) return;
  for (int g = 0; g < m_mesh->m_numGroups; ++g) {
    const gxGroup& group = m_mesh->m_groups[g];
    const int stages = group.m_numStages < kSlotsPerGroup ? static_cast<int>(group.m_numStages)
                                                          : static_cast<int>(kSlotsPerGroup);
    for (int s = 0; s < stages; ++s) {
      const uint16_t id = group.m_texIds[s];
      // Group 2, stage 1 is slot 9. The slot is cleared first, so an old pointer does not survive
      // when the id means "none" or the library has no entry.
      Texture**& slot = m_slots[g * kSlotsPerGroup + s];
      slot = nullptr;
      if (id & 0x8000) continue;
      g_pTexLib->SetTexFlags(id, 1, m_mesh->m_packageIndex);
      CTextureInfo* info = g_pTexLib->GetTexture(id, m_mesh->m_packageIndex);
      // Keeps the address of the library's pointer and not the texture itself, so a texture loaded
      // or replaced later is picked up. The library's entry must therefore outlive its use here.
      if (info) slot = &info->m_texture;
    }
  }
}

void CAniMgrDLists::SetTexMap(int stage, Texture** slot) {
  if (!m_mesh || !m_slots || stage < 0 || stage >= kSlotsPerGroup) return;
  // The pointer itself is stored, so what it points to must stay valid while the player draws;
  // null empties the stage. A later SetTextures overwrites it in the groups that have this stage.
  for (int g = 0; g < m_mesh->m_numGroups; ++g) m_slots[g * kSlotsPerGroup + stage] = slot;
}

Texture* CAniMgrDLists::GetGroupStageTex(int group, int map) const {
  if (!m_mesh || !m_slots || group < 0 || group >= m_mesh->m_numGroups || map < 0 || map >= kSlotsPerGroup)
    return nullptr;
  Texture** slot = m_slots[group * kSlotsPerGroup + map];
  return slot ? *slot : nullptr;
}
