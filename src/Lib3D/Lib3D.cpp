/*
 * Drives OpenGL ES 1.1 for the game: matrix stacks, render state, client arrays, texture binds and
 * vertex formats, with culling, billboard and TGA helpers beside them. Init3D must succeed before
 * Init3DShaders, and a frame runs from BeginRendering, which pushes the base matrices, to
 * EndRendering, which flushes waiting 2D and pops them. Many setters compare their arguments with
 * a cached member and skip the OpenGL call when nothing changed. The caches therefore have to
 * match the context, and code that calls OpenGL directly must reset the ones it upsets.
 */
#include "Lib3D/Lib3D.h"

#include <EGL/egl.h>
#include <android/log.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Camera.h"
#include "Lib3D/ImageFilter.h"
#include "Lib3D/Shader/Shader.h"

Lib3D* g_pLib3D = nullptr;

namespace {

constexpr float kByteToUnit = 0.003921569f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kFarClipReflection = 10000.0f;
constexpr float kFarClipTransparent = 19600.0f;

// Entries before the end entry, or -1 when the list runs past a slot.
int CountVtxEntries(const GXVtxAttrFmtList* list) {
  // A null list gives the same -1 as an unterminated one, so callers test a single failure value.
  // A list holding just the end entry gives 0.
  if (!list) return -1;
  for (int i = 0; i < Lib3D::kVtxFmtSlot; ++i)
    if (list[i].attr == GXATTR_END) return i;
  return -1;
}

void Unit4(const GXColor& c, float out[4]) {
  out[0] = c.r * kByteToUnit;
  out[1] = c.g * kByteToUnit;
  out[2] = c.b * kByteToUnit;
  out[3] = c.a * kByteToUnit;
}

// Writes eleven entries, the end entry included, and returns the place after them, so the caller's
// array needs at least that room.
GXVtxAttrFmtList* Fill2DStyleFormat(GXVtxAttrFmtList* e, int posCnt, int posType) {
  *e++ = {GXATTR_POS, posCnt, posType, 0};
  *e++ = {GXATTR_CLR0, GXCNT_CLR_RGBA, GXTYPE_RGBA8, 0};
  // With eight coordinate sets listed, a later format that has the same position and colour but
  // fewer sets matches in IsVtxSubFormat and shares this slot.
  for (int t = 0; t < 8; ++t) *e++ = {GXATTR_TEX0 + t, GXCNT_TEX_ST, GXTYPE_F32, 0};
  *e++ = {GXATTR_END, 0, 0, 0};
  return e;
}

}  // namespace

// Format numbering starts at 1 because GetVtxAttrFmt rejects 0. The -1 values for texture units
// match no real unit, so the first request gets through to OpenGL. The 2D buffers and the shader
// manager stay null until Init3D makes them.
Lib3D::Lib3D()
    : m_postProcess(nullptr),
      m_vtxFmts{},
      m_numVtxFmts(1),
      m_matrixMode(0),
      m_crtStack(nullptr),
      m_ambClr{},
      m_mtlClr{},
      m_activeTexUnit(-1),
      m_boundTex{},
      m_skipSameBind(0),
      m_shaderMgr(nullptr),
      m_forcedShader(-1),
      m_fov(50.0f),
      m_aspect(1.0f),
      m_fovRad(0.0f),
      m_rtWidth(0),
      m_rtHeight(0),
      m_frustumV{},
      m_frustumH{},
      m_vertexArrayOn(0),
      m_colorArrayOn(0),
      m_normalArrayOn(0),
      m_texCoordArrayOn(0),
      m_clientActiveTex(-1),
      m_hold2D(0),
      m_2DColor(0),
      m_numQuads(0),
      m_2DTexKey(-1),
      m_quadPos(nullptr),
      m_quadClr(nullptr),
      m_quadUV(nullptr),
      m_2DVtxFmt(0),
      m_billboardVtxFmt(0),
      m_2DTexture(nullptr),
      m_linePos(nullptr),
      m_lineClr(nullptr),
      m_numLines(0),
      m_2DTexArg(0),
      m_clip{},
      m_farClip(kFarClip),
      m_camera(nullptr),
      m_shearOn(0),
      m_shearMtx{},
      m_perfFaces(0),
      m_perfVerts(0),
      m_lighting(0),
      m_fogType(0),
      m_fogColor{},
      m_fogStart(0.0f),
      m_fogEnd(0.0f),
      m_forcedStageTex{},
      m_drawFilter(0),
      m_reflAlpha{0.3f, 0.3f},
      m_alphaRef(0),
      m_clearColor{},
      m_forcedColor{},
      m_forcedColorOn(0),
      m_glCurrentPaletteMatrixOES(nullptr),
      m_glMatrixIndexPointerOES(nullptr),
      m_glWeightPointerOES(nullptr) {
  for (int& name : m_boundTexName) name = -1;

  // The render target is the portrait screen: its aspect (height / width) is the landscape
  // layout's width over its height.
  m_rtWidth = OS_SCREEN_H;
  m_rtHeight = OS_SCREEN_W;
  // Must follow the two size assignments, which GetAspectRatio divides. With a 480 by 320
  // landscape layout the ratio is 480 / 320 = 1.5.
  SetFOV(50.0f, GetAspectRatio());

  m_projStack.InitMatrixStack(8, 0);
  m_posStacks[0].InitMatrixStack(16, 0);
  for (int i = 1; i < kNumPosStacks; ++i) m_posStacks[i].InitMatrixStack(1, i);
  for (int i = 0; i < kNumTexStacks; ++i) m_texStacks[i].InitMatrixStack(2, 30 + 3 * i);
  m_crtStack = &m_posStacks[0];

  m_camera = new (std::nothrow) CCamera();
  // The depth, blend, cull and texture-environment caches are not in the initialiser list; this
  // call gives them their first values.
  InvaliadateRenderState();
}

// Needs the OpenGL context still current, since ResetClientArrays calls into it.
Lib3D::~Lib3D() {
  // Terminate normally shuts the effects down first; a teardown without it must not leak.
  DestroyPostProcess();
  // The arrays point into what is freed here.
  ResetClientArrays();
  delete[] m_quadPos;
  delete[] m_quadClr;
  delete[] m_quadUV;
  delete[] m_linePos;
  delete[] m_lineClr;
  delete m_shaderMgr;
  delete m_camera;
}

// Can run again: it replaces the 2D buffers and the registered formats but keeps an existing
// shader manager and effects object. Returns 0, or -10, -11 or -12 when a position, colour or
// texture-coordinate buffer could not be allocated, and -100 without a shader manager.
int Lib3D::Init3D() {
  glFrontFace(GL_CW);
  // Comes before the deletes because, on a repeated set-up, the array pointers may still lead into
  // the old buffers.
  ResetClientArrays();

  delete[] m_quadPos;
  delete[] m_quadClr;
  delete[] m_quadUV;
  delete[] m_linePos;
  delete[] m_lineClr;
  // A quad is stored as two triangles, six vertices, so it takes 12 shorts of position, 24 bytes
  // of colour and 12 floats of texture coordinates.
  m_quadPos = new (std::nothrow) short[kMax2DQuads * 6 * 2];
  m_quadClr = new (std::nothrow) unsigned char[kMax2DQuads * 6 * 4];
  m_quadUV = new (std::nothrow) float[kMax2DQuads * 6 * 2];
  m_linePos = new (std::nothrow) short[kMax2DLines * 2 * 2];
  m_lineClr = new (std::nothrow) unsigned char[kMax2DLines * 2 * 4];
  // Both counts are cleared before InitGX, whose SetClip call flushes 2D; old counts would refer
  // to the new, unfilled buffers.
  m_numQuads = 0;
  m_numLines = 0;
  if (!m_quadPos || !m_linePos) return -10;
  if (!m_quadClr || !m_lineClr) return -11;
  if (!m_quadUV) return -12;

  // Format numbers handed out earlier become void here. The 2D format then registers as 1 and the
  // billboard format as 2, and other users have to register theirs again.
  m_numVtxFmts = 1;
  std::memset(m_vtxFmts[1], 0, sizeof(m_vtxFmts) - sizeof(m_vtxFmts[0]));

  InitGX();
  InitVI();
  Register2DVtxFmt();
  RegisterBillboardFmt();

  for (CMatrix& m : m_postTexMtx) m.LoadIdentity();

  if (!m_shaderMgr) m_shaderMgr = new (std::nothrow) ShaderMgr();
  if (!m_shaderMgr) return -100;

  // Preset the caches to the other colour so that both reach OpenGL.
  const GXColor black = {0, 0, 0, 0};
  const GXColor white = {255, 255, 255, 255};
  for (int face = 0; face < 2; ++face) {
    m_ambClr[face] = white;
    m_mtlClr[face] = black;
    SetAmbClr(face, black);
    SetMtlClr(face, white);
  }

  // Forces the next EnableTexName to select its unit and switch texturing on, whatever the cache
  // held before this set-up.
  m_activeTexUnit = -1;
  if (!m_postProcess) CreatePostProcess();
  LookUpMatrixPalette();
  return 0;
}

// Returns -101 both when Init3D has made no manager and when InitShaders reports a negative
// result; other results become 0.
int Lib3D::Init3DShaders() {
  if (!m_shaderMgr) return -101;
  return m_shaderMgr->InitShaders() < 0 ? -101 : 0;
}

void Lib3D::InitGX() {
  SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  SetClearColor(GXColor{255, 255, 255, 255});
}

void Lib3D::InitVI() {}

void Lib3D::Terminate() { DestroyPostProcess(); }

// Creates the object on demand, also after Terminate has destroyed it. The result can still be
// null when the allocation fails.
LibEffects* Lib3D::PostProcess() {
  if (!m_postProcess) CreatePostProcess();
  return m_postProcess;
}

void Lib3D::CreatePostProcess() {
  if (m_postProcess) return;
  m_postProcess = new (std::nothrow) LibEffects();
  GAME_ASSERT_AT(m_postProcess, "CreatePostProcess", 244);
  if (m_postProcess) m_postProcess->Init();
}

void Lib3D::DestroyPostProcess() {
  if (!m_postProcess) return;
  m_postProcess->Shutdown();
  delete m_postProcess;
  m_postProcess = nullptr;
}

// Drops the quads still waiting in the batch without drawing them; the buffers stay allocated.
void Lib3D::ReInit() { m_numQuads = 0; }

// The pointers are cleared first, so that a repeated set-up on a context without the extension
// does not keep the old ones.
void Lib3D::LookUpMatrixPalette() {
  m_glCurrentPaletteMatrixOES = nullptr;
  m_glMatrixIndexPointerOES = nullptr;
  m_glWeightPointerOES = nullptr;
  // The extension string decides: a loader may hand out stubs for any name.
  if (gltIsExtSupported("GL_OES_matrix_palette")) {
    auto current = reinterpret_cast<PFNGLCURRENTPALETTEMATRIXOESPROC>(eglGetProcAddress("glCurrentPaletteMatrixOES"));
    auto index = reinterpret_cast<PFNGLMATRIXINDEXPOINTEROESPROC>(eglGetProcAddress("glMatrixIndexPointerOES"));
    auto weight = reinterpret_cast<PFNGLWEIGHTPOINTEROESPROC>(eglGetProcAddress("glWeightPointerOES"));
    // The three are stored together or not at all, which lets SetPaletteMtx test one pointer for
    // the whole extension.
    if (current && index && weight) {
      m_glCurrentPaletteMatrixOES = current;
      m_glMatrixIndexPointerOES = index;
      m_glWeightPointerOES = weight;
    }
  }
  // The driver's answer does not change within a process: say it once, not per set-up.
  static std::atomic<bool> s_told{false};
  if (!HasMatrixPalette() && !s_told.exchange(true))
    __android_log_print(ANDROID_LOG_INFO, "Lib3D", "no GL_OES_matrix_palette: skinning is done on the CPU");
}

// ---------------------------------------------------------------------------------------
// Frame and projection

void Lib3D::BuildPerspective(float farClip) {
  // The result stays in m_projMtx, a scratch matrix that Begin2DRendering also overwrites, so
  // callers push it straight away. Field of view and aspect come from the last SetFOV.
  m_projMtx.SetPerspective(m_fov, m_aspect, kNearClip, farClip);
  Lib3DGame::ApplyOrientationRot(m_projMtx, false);
}

// Pair with EndRendering. The projection is set up first and the model-view last, so drawing code
// starts in mode 0 with m_crtStack on the model-view stack.
void Lib3D::BeginRendering() {
  m_perfFaces = 0;
  m_perfVerts = 0;

  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  // Keep the cache true to what OpenGL now holds, or a later request of the colour the
  // cache remembers would be skipped.
  m_clearColor = GXColor{255, 255, 255, 0};
  // glClear obeys the scissor box, so it has to run before the test is switched on. EndRendering
  // switches the test off again, which lets the next frame's clear cover the whole target.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);

  SetMatrixMode(1);
  m_projStack.ResetStack();
  BuildPerspective(kFarClip);
  m_projStack.PushMatrix(&m_projMtx, 0);
  m_farClip = kFarClip;

  SetMatrixMode(0);
  m_posStacks[0].ResetStack();
  m_posStacks[0].PushMatrix();
}

void Lib3D::EndRendering() {
  // Waiting 2D goes out while the frame's matrices are still pushed; after the pops below it would
  // be drawn without them.
  if (m_numQuads > 0 || m_numLines > 0) Flush2D();
  SetMatrixMode(1);
  m_projStack.PopMatrix();
  SetMatrixMode(0);
  m_posStacks[0].PopMatrix();
  glDisable(GL_SCISSOR_TEST);
}

// Mode 1 is the projection and 0 the model-view. Another value is recorded, but OpenGL's mode and
// m_crtStack stay as they were.
void Lib3D::SetMatrixMode(int mode) {
  m_matrixMode = mode;
  if (mode == 1) {
    glMatrixMode(GL_PROJECTION);
    m_crtStack = &m_projStack;
  } else if (mode == 0) {
    glMatrixMode(GL_MODELVIEW);
    m_crtStack = &m_posStacks[0];
  }
}

// Sets the angle for later projections and at once updates the side planes SphereInFrustum uses;
// the projection itself follows at ApplyFOV, PushFarClip or the next BeginRendering. Expects an
// angle between 0 and 180 degrees, both excluded, and a non-zero aspect, width over height.
void Lib3D::SetFOV(float fovDegrees, float aspect) {
  m_fov = fovDegrees;
  m_aspect = aspect;
  m_fovRad = fovDegrees * kDegToRad;
  const float c = 1.0f / std::tan(m_fovRad * 0.5f);
  // The inward normal of the lower frustum plane in camera space, looking down -z; flipping y
  // gives the upper one. At 90 degrees c is 1 and the normal is (0, 0.707, -0.707). The next
  // vector does the same for the left and right planes.
  Vector3d v(0.0f, c, -1.0f);
  v.Normalize();
  Vector3d h(c / aspect, 0.0f, -1.0f);
  h.Normalize();
  m_frustumV[0] = v.x, m_frustumV[1] = v.y, m_frustumV[2] = v.z;
  m_frustumH[0] = h.x, m_frustumH[1] = h.y, m_frustumH[2] = h.z;
}

// Rebuilds the base entries as BeginRendering does, without clearing the screen. It resets both
// stacks, so call it where no push is still waiting for its pop.
void Lib3D::ApplyFOV() {
  SetMatrixMode(1);
  m_projStack.ResetStack();
  BuildPerspective(kFarClip);
  m_projStack.PushMatrix(&m_projMtx, 0);
  SetMatrixMode(0);
  m_posStacks[0].ResetStack();
  m_posStacks[0].PushMatrix();
}

float Lib3D::GetAspectRatio() { return static_cast<float>(m_rtHeight) / static_cast<float>(m_rtWidth); }

void Lib3D::SynchronizeRenderTargetDimensions() {
  LibEffects::RenderTarget* rt = m_postProcess ? m_postProcess->GetRenderTarget() : nullptr;
  GAME_ASSERT(rt);
  if (!rt) return;
  m_rtWidth = rt->width;
  m_rtHeight = rt->height;
}

// One projection entry per push, so that any number of pairs fits in a frame.
void Lib3D::PushFarClip(float farClip) {
  SetMatrixMode(1);
  BuildPerspective(farClip);
  m_projStack.PushMatrix(&m_projMtx, 0);
  // SphereInFrustum reads m_farClip, so culling distance and projection must change together.
  m_farClip = farClip;
  SetMatrixMode(0);
}

void Lib3D::PopFarClip() {
  SetMatrixMode(1);
  m_projStack.PopMatrix();
  // Goes back to the base distance, not to the one before the push, so these pairs must follow one
  // another and not nest.
  m_farClip = kFarClip;
  SetMatrixMode(0);
}

float g_far_clip_reflection() { return kFarClipReflection; }
float g_far_clip_transparent() { return kFarClipTransparent; }

void Lib3D::Begin2DRendering() {
  // While m_hold2D is set, this and End2DRendering both do nothing, so one open pair can serve
  // many draws. The flag must not change between a Begin and its End, or pushes and pops stop
  // matching.
  if (m_hold2D) return;
  // 2D covers what is below it in drawing order, and with depth writes off it leaves the scene's
  // depth values alone.
  SetDepthTest(0, GL_ALWAYS, 0);
  SetMatrixMode(1);
  // The extents are swapped because the target is portrait; the rotation pushed on the model-view
  // stack below turns landscape coordinates to fit it.
  m_projMtx.SetOrtho(0.0f, static_cast<float>(OS_SCREEN_H), 0.0f, static_cast<float>(OS_SCREEN_W), 0.0f, 1.0f);
  m_projStack.PushMatrix(&m_projMtx, 1);
  SetMatrixMode(0);
  m_projMtx.LoadIdentity();
  Lib3DGame::ApplyOrientationRot(m_projMtx, true);
  m_posStacks[0].PushMatrix(&m_projMtx, 0);
}

void Lib3D::End2DRendering() {
  if (m_hold2D) return;
  SetMatrixMode(1);
  m_projStack.PopMatrix();
  SetMatrixMode(0);
  m_posStacks[0].PopMatrix();
  // Sets the usual 3D state instead of restoring what was there before. Depth writes have to be on
  // again by the next frame, because glClear leaves the depth buffer alone while they are off.
  SetDepthTest(1, GL_LEQUAL, 1);
}

// The current shader gets the matrix first, even a null one. On the OpenGL side a palette matrix
// goes to slot id, while an ordinary one is loaded just for id 0. No matrix mode is chosen here,
// so the caller must have selected the one glLoadMatrixf should write to.
void Lib3D::SetPaletteMtx(int id, CMatrix* m, bool palette) {
  if (m_shaderMgr)
    if (Shader* shader = m_shaderMgr->GetCurrentShader()) shader->SetPaletteMtx(id, m);
  if (!m) return;
  if (palette) {
    // Without the extension the skinned-model renderer skins on the CPU instead.
    if (!m_glCurrentPaletteMatrixOES) return;
    m_glCurrentPaletteMatrixOES(static_cast<GLuint>(id));
  } else if (id != 0) {
    return;
  }
  // glLoadMatrixf reads column by column, hence the transpose into m_loadMtx.
  m_loadMtx.Load(m->Transpose());
  glLoadMatrixf(m_loadMtx.m);
}

void Lib3D::SetNormalMtx(int id, CMatrix* m, float scale) {
  if (id < 0 || id >= kNumPosStacks || !m) {
    GAME_ASSERT(!"SetNormalMtx: no such matrix");
    return;
  }
  // The limit lies just under 1, so a scale of 1 with a little rounding error still takes the
  // plain path, as do scales above 1.
  if (scale < 0.9999f) m_normalMtx[id].LoadScaled_33(m, scale);
  else m_normalMtx[id].Load_33(m);
}

void Lib3D::SetPostTexMatrix(int n, CMatrix* m) {
  if (n < 0 || n >= kNumTexStacks || !m) {
    GAME_ASSERT(!"SetPostTexMatrix: no such matrix");
    return;
  }
  m_postTexMtx[n].Load(m);
}

// Ids advance by three per matrix: 64 gives index 0, 67 gives 1 and 91 gives 9. A bad id asserts
// and yields the first matrix, so callers get a usable pointer.
CMatrix* Lib3D::GetPostTexMatrix(int id) {
  if (id < 64 || id > 91) {
    GAME_ASSERT(!"GetPostTexMatrix: id outside 64 to 91");
    return &m_postTexMtx[0];
  }
  return &m_postTexMtx[(id - 64) / 3];
}

// Null switches the shear off. Otherwise the values are copied, so the caller's array must be as
// large as m_shearMtx and may be reused afterwards.
void Lib3D::SetShearMatrixFloat(float* m) {
  if (!m) {
    m_shearOn = 0;
    return;
  }
  std::memcpy(m_shearMtx, m, sizeof m_shearMtx);
  m_shearOn = 1;
}

// Takes the centre in camera space, where visible z is negative. A sphere is rejected once it lies
// wholly beyond one plane, so one near a frustum corner can pass without being visible.
bool Lib3D::SphereInFrustum(Vector3d& c, float r) {
  if (c.z + r < -m_farClip || c.z - r > -kNearClip) return false;
  const float hx = m_frustumH[0], hz = m_frustumH[2];
  // Changing the sign of the x term tests the opposite plane with the same normal. The y test
  // works alike: at 90 degrees a centre of (0, -2, -1) lies 0.707 outside the lower plane, so
  // radius 0.5 is rejected and radius 1 passes that plane.
  if (-r > c.z * hz + c.x * hx || -r > c.z * hz - c.x * hx) return false;
  const float vy = m_frustumV[1], vz = m_frustumV[2];
  if (-r > c.z * vz + c.y * vy || -r > c.z * vz - c.y * vy) return false;
  return true;
}

// Radii 3 and 4 count as meeting when the centres are less than 5 apart, since 9 + 16 = 25;
// spheres that just touch would be 7 apart.
bool Lib3D::IsIntersectionOccurs(Vector3d& a, Vector3d& b, float ra, float rb) {
  // Against the sum of the squared radii, not the square of their sum: the callers are
  // tuned to this narrower test.
  return (a - b).LengthSq() < ra * ra + rb * rb;
}

// Turns the light direction into the object's space with the inverse of the matrix's 3x3 part, or
// uses it as given when m is null. The unit vector is then packed from -1..1 into 0..1 so that it
// can travel as a colour: (0, 0, 1) becomes (0.5, 0.5, 1).
Vector3d Lib3D::ComputeDOT3Light(CMatrix* m, Vector3d dir) {
  Vector3d v = dir;
  if (m) {
    CMatrix rot;
    rot.Load_33(m);
    const float src[3] = {dir.x, dir.y, dir.z};
    float out[3];
    rot.Inverse()->RotateVector(out, src);
    v = Vector3d(out[0], out[1], out[2]);
  }
  v.Normalize();
  return v * 0.5f + Vector3d(0.5f, 0.5f, 0.5f);
}

// Draws one quad facing the camera straight away, outside the 2D batch. Texture, blending and
// matrices are whatever the caller has set.
void Lib3D::drawBillboard(GXColor colour, Vector3d& c, float w, float h, bool scaleByDistance, float s0, float t0,
                          float s1, float t1, float) {
  const Vector3d p = m_camera ? m_camera->GetPosition() : Vector3d();
  const Vector3d d = p - c;
  const float l = d.Length();
  // A camera exactly at the centre would divide by zero; the zero vector makes the quad collapse
  // to a point instead.
  const Vector3d n = l > 0.0f ? d * (1.0f / l) : Vector3d();
  if (scaleByDistance) {
    // Growing with the distance cancels the perspective, so w and h become sizes per unit of
    // distance: 0.1 at distance 50 gives 5 units.
    w *= l;
    h *= l;
  }
  // R is the z axis crossed with n, and U is n crossed with R. Neither is normalised: both have
  // the length of n's horizontal part, so the quad has full size seen level and shrinks as the
  // view steepens. For n = (0.6, 0, 0.8) both lengths are 0.6.
  const Vector3d R(-n.y, n.x, 0.0f);
  const Vector3d U(-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y);
  const Vector3d hw = R * (w * 0.5f), hh = U * (h * 0.5f);
  const Vector3d A = c - hw + hh, B = c + hw + hh, C = c + hw - hh, D = c - hw - hh;
  // Both triangles run clockwise seen from the camera, matching the GL_CW front face set in
  // Init3D, so back-face culling keeps them.
  const Vector3d corners[6] = {A, B, C, D, A, C};
  const float st[6][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}, {s0, t0}, {s1, t1}};
  float pos[18], uv[12];
  unsigned char clr[24];
  for (int i = 0; i < 6; ++i) {
    pos[3 * i] = corners[i].x;
    pos[3 * i + 1] = corners[i].y;
    pos[3 * i + 2] = corners[i].z;
    uv[2 * i] = st[i][0];
    uv[2 * i + 1] = st[i][1];
    clr[4 * i] = colour.r;
    clr[4 * i + 1] = colour.g;
    clr[4 * i + 2] = colour.b;
    clr[4 * i + 3] = colour.a;
  }
  SetClientActiveTextureARB(GL_TEXTURE0);
  EnableClientStateTextureCoordArray(true);
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  EnableClientStateVertexArray(true);
  glVertexPointer(3, GL_FLOAT, 0, pos);
  EnableClientStateColorArray(true);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, clr);
  // The pointers lead into this call's local arrays. glDrawArrays reads them before it returns,
  // but a later draw has to set its own pointers first.
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

float InvSqrt(float x) {
  // Zero, negative and NaN input give 0, so scaling a zero-length vector by the result does not
  // produce infinities.
  if (!(x > 0.0f)) return 0.0f;
  // First estimate from the exponent and the best straight line over the mantissa's range
  // (within 2.3%; the Newton step brings that to about 0.1%).
  int e = 0;
  const float mant = std::frexp(x, &e);  // x = mant * 2^e, mant in [0.5, 1)
  float y = 1.3874635f - (mant - 0.5f) * 0.8284271f;
  // An odd exponent cannot be halved, so one factor of two moves out of it as the square root of
  // 2. For x = 16, frexp gives 0.5 and 5: the estimate is 1.3875 * 1.4142 / 8 = 0.2453, and the
  // Newton step brings it to 0.2499.
  if (e & 1) {
    y *= 1.41421356f;
    e += 1;
  }
  y = std::ldexp(y, -e / 2);
  return y * (1.5f - 0.5f * x * y * y);
}

// ---------------------------------------------------------------------------------------
// State cache

void Lib3D::SetDepthTest(int enable, int func, int writeMask) {
  const int on = enable != 0;
  if (on != m_depthTest) {
    m_depthTest = on;
    if (on) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
  }
  // Limiting the mask to a byte keeps it apart from the -1 of a reset cache; a writeMask of -1
  // becomes 255 and still reaches OpenGL.
  const int mask = writeMask & 0xFF;
  if (mask != m_depthMask) {
    m_depthMask = mask;
    glDepthMask(static_cast<GLboolean>(mask));
  }
  if (func != m_depthFunc) {
    m_depthFunc = func;
    glDepthFunc(static_cast<GLenum>(func));
  }
}

void Lib3D::SetBlending(int mode, int src, int dst) {
  // The three values are compared as one set. Going from GXBLEND_NONE to GXBLEND_BLEND with the
  // same factors therefore still sends them, which the first call did not do.
  if (mode == m_blendMode && src == m_blendSrc && dst == m_blendDst) return;
  m_blendMode = mode;
  m_blendSrc = src;
  m_blendDst = dst;
  if (mode == GXBLEND_NONE) {
    glDisable(GL_BLEND);
  } else if (mode == GXBLEND_BLEND) {
    glEnable(GL_BLEND);
    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
  }
}

void Lib3D::SetAlphaTest(int func, unsigned char ref) {
  if (func == m_alphaFunc && ref == m_alphaRef) return;
  m_alphaFunc = func;
  m_alphaRef = ref;
  if (func == GL_ALWAYS) {
    glDisable(GL_ALPHA_TEST);
  } else {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(static_cast<GLenum>(func), ref / 255.0f);
  }
}

void Lib3D::SetCulling(int mode) {
  // 1 culls front faces, 2 back faces and 3 both; anything else becomes 0, no culling, before it
  // is compared with the cache.
  if (mode < 1 || mode > 3) mode = 0;
  if (mode == m_cullMode) return;
  m_cullMode = mode;
  if (mode == 0) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(mode == 1 ? GL_FRONT : mode == 2 ? GL_BACK : GL_FRONT_AND_BACK);
}

void Lib3D::SetTexEnvMode(int unit, int mode) {
  if (unit < 0 || unit > 1) {
    GAME_ASSERT_AT(!"SetTexEnvMode: unit above 1", "SetTexEnvMode", 2659);
    return;
  }
  // glTexEnvi acts on the active texture unit, while the argument picks just the cache entry, so
  // the caller must have made that unit active.
  if (mode == m_texEnvMode[unit]) return;
  m_texEnvMode[unit] = mode;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

// Call this after a context change or after code that set these states directly: -1 matches no
// real setting, so the next setters send theirs. m_alphaRef cannot hold -1, but the alpha function
// alone forces the resend. Lighting, material, texture-bind and client-array caches are not
// touched.
void Lib3D::InvaliadateRenderState() {
  m_depthTest = m_depthFunc = m_depthMask = -1;
  m_blendMode = m_blendSrc = m_blendDst = -1;
  m_alphaFunc = -1;
  m_alphaRef = 0;
  m_cullMode = -1;
  m_texEnvMode[0] = m_texEnvMode[1] = -1;
}

void Lib3D::EnableLighting(bool on) {
  if ((m_lighting != 0) == on) return;
  m_lighting = on;
  if (on) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
}

void Lib3D::SetClearColor(const GXColor& c) {
  if (c == m_clearColor) return;
  m_clearColor = c;
  glClearColor(c.r * kByteToUnit, c.g * kByteToUnit, c.b * kByteToUnit, c.a * kByteToUnit);
}

// OpenGL ES 1.1 keeps one material for both faces and refuses GL_FRONT and GL_BACK
// alone: the front face's colour is sent for both, the back face's is only cached.
namespace {
void SendMaterial(int face, GLenum pname, const GXColor& c) {
  if (face != 0) return;
  float v[4];
  Unit4(c, v);
  glMaterialfv(GL_FRONT_AND_BACK, pname, v);
}
}  // namespace

void Lib3D::SetAmbClr(int face, const GXColor& c) {
  const int i = face == 0 ? 0 : 1;
  if (c == m_ambClr[i]) return;
  m_ambClr[i] = c;
  SendMaterial(i, GL_AMBIENT, c);
}

void Lib3D::SetMtlClr(int face, const GXColor& c) {
  const int i = face == 0 ? 0 : 1;
  if (c == m_mtlClr[i]) return;
  m_mtlClr[i] = c;
  SendMaterial(i, GL_DIFFUSE, c);
}

// Channels run from 0 to 255; larger values are cut to 255 and fractions dropped. One negative
// channel switches the forced colour off, and since that is tested first, toByte needs just the
// upper limit.
void Lib3D::setForcedColor(float r, float g, float b, float a) {
  if (r < 0.0f || g < 0.0f || b < 0.0f || a < 0.0f) {
    m_forcedColorOn = 0;
    return;
  }
  auto toByte = [](float v) { return static_cast<unsigned char>(v > 255.0f ? 255.0f : v); };
  m_forcedColor = GXColor{toByte(r), toByte(g), toByte(b), toByte(a)};
  m_forcedColorOn = 1;
}

void Lib3D::SetColorMask(bool rgb, bool alpha) { glColorMask(rgb, rgb, rgb, alpha); }

// Callers count y from the top, OpenGL from the bottom. With a screen height of 320, y = 20 and h
// = 100 give 320 - 20 - 100 = 200.
void Lib3D::SetViewport(int x, int y, int w, int h) { glViewport(x, OS_SCREEN_H - y - h, w, h); }

void Lib3D::SetClip(int x, int y, int w, int h) {
  // Queued 2D belongs to the old rectangle and has to be drawn before the scissor box moves.
  Flush2D();
  m_clip[0] = x;
  m_clip[1] = y;
  m_clip[2] = w;
  m_clip[3] = h;
  glScissor(x, OS_SCREEN_H - y - h, w, h);
}

void Lib3D::GetClip(int* x, int* y, int* w, int* h) const {
  if (x) *x = m_clip[0];
  if (y) *y = m_clip[1];
  if (w) *w = m_clip[2];
  if (h) *h = m_clip[3];
}

void Lib3D::EnableFog() { glEnable(GL_FOG); }
void Lib3D::DisableFog() { glDisable(GL_FOG); }

void Lib3D::SetFogType(int type) {
  m_fogType = type;
  if (type == GXFOG_LINEAR) glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
  else if (type == GXFOG_EXP) glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_EXP));
  else if (type == GXFOG_EXP2) glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_EXP2));
}

void Lib3D::SetFogColor(unsigned char r, unsigned char g, unsigned char b) {
  m_fogColor[0] = r;
  m_fogColor[1] = g;
  m_fogColor[2] = b;
  const float c[4] = {r * kByteToUnit, g * kByteToUnit, b * kByteToUnit, 1.0f};
  glFogfv(GL_FOG_COLOR, c);
}

// Start and end are fractions of the base far distance, so 0.25 starts the fog a quarter of the
// way out. PushFarClip does not shift them.
void Lib3D::SetFogInterval(float start, float end) {
  m_fogStart = start;
  m_fogEnd = end;
  glFogf(GL_FOG_START, start * kFarClip);
  glFogf(GL_FOG_END, end * kFarClip);
}

// ---------------------------------------------------------------------------------------
// Client arrays

namespace {
void SwitchClientState(unsigned char& cached, bool on, GLenum array) {
  if ((cached != 0) == on) return;
  cached = on;
  if (on) glEnableClientState(array);
  else glDisableClientState(array);
}
}  // namespace

void Lib3D::EnableClientStateVertexArray(bool on) { SwitchClientState(m_vertexArrayOn, on, GL_VERTEX_ARRAY); }
void Lib3D::EnableClientStateColorArray(bool on) { SwitchClientState(m_colorArrayOn, on, GL_COLOR_ARRAY); }
void Lib3D::EnableClientStateNormalArray(bool on) { SwitchClientState(m_normalArrayOn, on, GL_NORMAL_ARRAY); }

// Sent without comparing: OpenGL keeps this switch per texture unit, and the single cached flag
// cannot tell the units apart.
void Lib3D::EnableClientStateTextureCoordArray(bool on) {
  m_texCoordArrayOn = on;
  if (on) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Writes to OpenGL directly, without consulting the caches, because their contents may be out of
// date at this point.
void Lib3D::ResetClientArrays() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  if (units > kMaxTexUnits) units = kMaxTexUnits;
  // Counting down leaves unit 0 as the active client unit, which is what m_clientActiveTex records
  // at the end.
  for (GLint unit = units - 1; unit >= 0; --unit) {
    glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, 0, nullptr);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glColorPointer(4, GL_FLOAT, 0, nullptr);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  m_vertexArrayOn = m_colorArrayOn = m_normalArrayOn = m_texCoordArrayOn = 0;
  m_clientActiveTex = GL_TEXTURE0;
}

void Lib3D::SetClientActiveTextureARB(int unitEnum) {
  if (unitEnum == m_clientActiveTex) return;
  m_clientActiveTex = unitEnum;
  glClientActiveTexture(static_cast<GLenum>(unitEnum));
}

// ---------------------------------------------------------------------------------------
// Textures

void Lib3D::EnableTexName(int unit, Texture* tex, unsigned int name, int64_t sizeBytes) {
  if (unit < 0 || unit >= kMaxTexUnits) {
    GAME_ASSERT(!"EnableTexMap: no such texture unit");
    return;
  }
  // Object and name must both match, so a texture whose OpenGL name changed is bound again. A
  // skipped bind adds nothing to the byte count.
  if (m_skipSameBind && m_boundTex[unit] == tex && m_boundTexName[unit] == static_cast<int>(name)) return;
  m_boundTex[unit] = tex;
  m_boundTexName[unit] = static_cast<int>(name);
  Lib3DGame::AddTextureBytes(sizeBytes);
  if (unit != m_activeTexUnit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    m_activeTexUnit = unit;
    glEnable(GL_TEXTURE_2D);
  }
  glBindTexture(GL_TEXTURE_2D, name);
}

void Lib3D::DisableTexMap(int unit) {
  if (unit < 0 || unit >= kMaxTexUnits) {
    GAME_ASSERT(!"DisableTexMap: no such texture unit");
    return;
  }
  m_boundTex[unit] = nullptr;
  glActiveTexture(GL_TEXTURE0 + unit);
  // Set to -1 although this unit is now the active one: the next EnableTexName then takes its
  // selecting branch, where texturing is switched on again.
  m_activeTexUnit = -1;
  glDisable(GL_TEXTURE_2D);
}

// n is the number of units in use: 1 switches off unit 1, and 0 or less switches off both.
void Lib3D::DisableUnusedTexMap(int n) {
  if (n >= 2) return;
  DisableTexMap(1);
  if (n <= 0) DisableTexMap(0);
}

// Binds on whichever unit is active but forgets unit 0's texture, so it expects unit 0 to be
// active. Without the reset, a later EnableTexName of the old texture could be skipped.
void Lib3D::TempBindTexture2D(int name) {
  m_boundTex[0] = nullptr;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
}

// The texture-matrix calls select a unit behind the cache: forget the selection, or the
// next bind would land on this unit.
void Lib3D::RestoreTexMatrix(int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  m_activeTexUnit = -1;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void Lib3D::TranslateTexMatrix(float x, float y, float z, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  m_activeTexUnit = -1;
  glMatrixMode(GL_TEXTURE);
  // Starting from identity makes the offset replace an earlier one instead of adding to it.
  glLoadIdentity();
  glTranslatef(x, y, z);
  glMatrixMode(GL_MODELVIEW);
}

void Lib3D::RotateTexMatrix(float, float, float angleDeg, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  m_activeTexUnit = -1;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // OpenGL applies these in reverse: shift the centre to the origin, rotate, shift back. The point
  // (0.5, 0.5) stays put, and with angleDeg 90 the point (1, 0.5) goes to (0.5, 0).
  glTranslatef(0.5f, 0.5f, 0.0f);
  glRotatef(-angleDeg, 0.0f, 0.0f, 1.0f);
  glTranslatef(-0.5f, -0.5f, 0.0f);
  glMatrixMode(GL_MODELVIEW);
}

void Lib3D::FinishEFBCopy(int fmt) {
  if (fmt == GXTEXFMT_COLOR) {
    // Waits until earlier commands, the copy among them, are complete before the buffers are
    // cleared for further drawing.
    glFinish();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (fmt == GXTEXFMT_DEPTH) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

int gltIsExtSupported(const char* name) {
  if (!name || !*name || std::strchr(name, ' ')) return 0;
  const char* exts = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!exts) return 0;
  const size_t len = std::strlen(name);
  // A hit counts just as a whole word. GL_OES_matrix is found inside GL_OES_matrix_palette, but
  // the character after it is an underscore, so the search moves on. p == exts is tested first so
  // that p[-1] is not read before the string.
  for (const char* p = exts; (p = std::strstr(p, name)) != nullptr; p += len) {
    const bool starts = p == exts || p[-1] == ' ';
    const bool ends = p[len] == ' ' || p[len] == '\0';
    if (starts && ends) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Vertex formats

GXVtxFmt Lib3D::RegisterVtxFmt(const GXVtxAttrFmtList* list) {
  const int n = CountVtxEntries(list);
  if (n < 0) {
    GAME_ASSERT(!"RegisterVtxFmt: more than 28 entries");
    return -1;
  }
  // A list covered by an existing format gets that format's number, so the format behind a number
  // may hold more attributes than its caller asked for.
  for (int i = 1; i < m_numVtxFmts; ++i)
    if (IsVtxSubFormat(list, m_vtxFmts[i])) return i;
  if (m_numVtxFmts >= kMaxVtxFmts) {
    GAME_ASSERT_AT(!"RegisterVtxFmt: no slot for another format", "RegisterVtxFmt", 1697);
    return -1;
  }
  // n + 1 takes the end entry along. CountVtxEntries found it inside a slot, so the copy fits.
  std::memcpy(m_vtxFmts[m_numVtxFmts], list, sizeof(GXVtxAttrFmtList) * (n + 1));
  return m_numVtxFmts++;
}

void Lib3D::Register2DVtxFmt() {
  GXVtxAttrFmtList list[kVtxFmtSlot];
  Fill2DStyleFormat(list, GXCNT_POS_XY, GXTYPE_S16);
  m_2DVtxFmt = RegisterVtxFmt(list);
}

void Lib3D::RegisterBillboardFmt() {
  GXVtxAttrFmtList list[kVtxFmtSlot];
  Fill2DStyleFormat(list, GXCNT_POS_XYZ, GXTYPE_F32);
  m_billboardVtxFmt = RegisterVtxFmt(list);
}

// True when each attribute of a is in b with the same count, type and fraction; order does not
// matter. An empty a fits anything, and an unterminated list on either side fails unless a is
// empty.
int Lib3D::IsVtxSubFormat(const GXVtxAttrFmtList* a, const GXVtxAttrFmtList* b) {
  const int na = CountVtxEntries(a);
  const int nb = CountVtxEntries(b);
  if (na == 0) return 1;
  if (na < 0 || nb <= 0) return 0;
  for (int i = 0; i < na; ++i) {
    bool found = false;
    for (int j = 0; j < nb; ++j) {
      if (b[j].attr != a[i].attr) continue;
      if (b[j].cnt != a[i].cnt || b[j].type != a[i].type || b[j].frac != a[i].frac) return 0;
      found = true;
    }
    if (!found) return 0;
  }
  return 1;
}

// Returns 1 when the format has the attribute. Otherwise it returns 0 and leaves the outputs as
// they were; null outputs are skipped.
int Lib3D::GetVtxAttrFmt(GXVtxFmt fmt, int attr, int* cnt, int* type, unsigned char* frac) {
  if (fmt <= 0 || fmt >= m_numVtxFmts) {
    GAME_ASSERT(!"GetVtxAttrFmt: no such format");
    return 0;
  }
  const GXVtxAttrFmtList* e = m_vtxFmts[fmt];
  for (int i = 0; i < kVtxFmtSlot && e[i].attr != GXATTR_END; ++i) {
    if (e[i].attr != attr) continue;
    if (cnt) *cnt = e[i].cnt;
    if (type) *type = e[i].type;
    if (frac) *frac = static_cast<unsigned char>(e[i].frac);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// TGA files

int LoadTGA(TextureImage* image, char* path) {
  static const unsigned char kUncompressedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (!image || !path) return 0;
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  unsigned char header[12];
  unsigned char info[6];
  // The first twelve bytes must equal the template exactly, so files of another kind are refused
  // before their size is read.
  if (std::fread(header, 1, sizeof header, f) != sizeof header ||
      std::memcmp(header, kUncompressedHeader, sizeof header) != 0 || std::fread(info, 1, sizeof info, f) != sizeof info) {
    std::fclose(f);
    return 0;
  }
  // The low byte comes first: bytes 64 and 1 give 1 * 256 + 64 = 320.
  const unsigned width = info[1] * 256u + info[0];
  const unsigned height = info[3] * 256u + info[2];
  const unsigned bpp = info[4];
  if (width == 0 || height == 0 || (bpp != 24 && bpp != 32)) {
    std::fclose(f);
    return 0;
  }
  const size_t bytesPerPixel = bpp / 8;
  const size_t size = static_cast<size_t>(width) * height * bytesPerPixel;
  unsigned char* data = static_cast<unsigned char*>(std::malloc(size));
  if (!data || std::fread(data, 1, size, f) != size) {
    std::free(data);
    std::fclose(f);
    return 0;
  }
  std::fclose(f);
  // TGA stores blue first and OpenGL expects red first, so bytes 0 and 2 of each pixel change
  // places; a fourth byte stays where it is.
  for (size_t i = 0; i < size; i += bytesPerPixel) {
    const unsigned char t = data[i];
    data[i] = data[i + 2];
    data[i + 2] = t;
  }
  // The image is filled in just after the whole file has been read, so a failed load leaves it
  // unchanged. The caller then owns the malloc'd pixels and the texture name; glTexImage2D makes
  // its own copy of the pixels.
  image->imageData = data;
  image->width = width;
  image->height = height;
  image->bpp = bpp;
  GLuint name = 0;
  glGenTextures(1, &name);
  image->texID = name;
  // Binding through Lib3D also clears its record for unit 0, so the previous texture is bound
  // again when next needed.
  if (g_pLib3D) g_pLib3D->TempBindTexture2D(static_cast<int>(name));
  else glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows of 24-bit pixels are packed; OpenGL must not read them as 4-byte aligned.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // OpenGL ES 1.1 requires the internal format to equal the pixel format, hence one value for both
  // arguments.
  const GLenum format = bpp == 24 ? GL_RGB : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               format, GL_UNSIGNED_BYTE, data);
  return 1;
}
