// The drawing device over OpenGL ES 1.1 (fixed function, client-side arrays). It owns the
// matrix stacks, the shader manager, the render camera, the 2D batch and the
// post-processing object, and caches OpenGL state so that repeated settings stay away from
// the driver. Code that changes OpenGL state behind it calls InvaliadateRenderState.
//
// 3D drawing uses the eye convention (looking down -z), near plane 32, far plane 20000.
// 2D drawing uses layout pixels, origin top left, y down; the y flip for OpenGL is here.
// Front faces are clockwise.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>

#include "Lib3D/Matrix.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Vector.h"

class CCamera;
class LibEffects;
class ShaderMgr;
class Texture;

// Each byte is scaled by 1/255 where it reaches OpenGL.
struct GXColor {
  unsigned char r, g, b, a;
  bool operator==(const GXColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const GXColor& o) const { return !(*this == o); }
};

enum _GXAttr {
  GXATTR_POS = 9,
  GXATTR_NRM = 10,
  GXATTR_CLR0 = 11,
  GXATTR_CLR1 = 12,
  GXATTR_TEX0 = 13,  // texture coordinates n are GXATTR_TEX0 + n, up to 20
  GXATTR_TEX7 = 20,
  GXATTR_END = 255,
};

enum _GXCompCnt {
  GXCNT_POS_XY = 0,
  GXCNT_POS_XYZ = 1,
  GXCNT_CLR_RGBA = 1,
  GXCNT_TEX_ST = 1,
};

enum _GXCompType {
  GXTYPE_S16 = 3,
  GXTYPE_F32 = 4,
  GXTYPE_RGBA8 = 5,
};

enum _GXBlendMode {
  GXBLEND_NONE = 0,
  GXBLEND_BLEND = 1,
};

enum _GXFogType {
  GXFOG_LINEAR = 2,
  GXFOG_EXP = 4,
  GXFOG_EXP2 = 5,
};

enum _GXTexFmt {
  GXTEXFMT_COLOR = 1,
  GXTEXFMT_DEPTH = 17,
};

typedef int GXVtxFmt;

// One attribute of a vertex format; a list ends with attribute GXATTR_END.
struct GXVtxAttrFmtList {
  int attr;
  int cnt;
  int type;
  int frac;
};

// An image read by LoadTGA.
struct TextureImage {
  unsigned char* imageData;
  unsigned int bpp;
  unsigned int width;
  unsigned int height;
  unsigned int texID;
};

class Lib3D {
 public:
  enum {
    kMaxVtxFmts = 8,         // slot 0 is never filled: ids 1 to 7
    kMaxVtxFmtEntries = 28,  // entries of one format, not counting its end entry
    kVtxFmtSlot = kMaxVtxFmtEntries + 1,
    kNumPosStacks = 9,
    kNumTexStacks = 10,
    kMaxTexUnits = 8,
    kMax2DQuads = 128,
    kMax2DLines = 128,
  };
  static constexpr float kNearClip = 32.0f;
  static constexpr float kFarClip = 20000.0f;

  Lib3D();
  virtual ~Lib3D();
  Lib3D(const Lib3D&) = delete;
  Lib3D& operator=(const Lib3D&) = delete;

  // Once the OpenGL context exists: 0, or -10 / -11 / -12 (2D arrays), -100 (shaders).
  int Init3D();
  // -101 when the shader table cannot be loaded.
  int Init3DShaders();
  void InitGX();
  void InitVI();
  void Terminate();
  LibEffects* PostProcess();
  void CreatePostProcess();
  void DestroyPostProcess();
  void ReInit();

  // Frame.
  void BeginRendering();
  void EndRendering();
  void DBG_BeginRendering() {}
  void DBG_EndRendering() {}
  void DbgPerfs() {}
  void SaveGX() {}
  void RestoreGX() {}
  void CreateSurface() {}

  // Projection and matrices. Mode 0 model-view, 1 projection.
  void SetMatrixMode(int mode);
  void SetFOV(float fovDegrees, float aspect);
  void ApplyFOV();
  void SetRendertargetWidth(int w) { m_rtWidth = w; }
  void SetRendertargetHeight(int h) { m_rtHeight = h; }
  int GetRendertargetWidth() const { return m_rtWidth; }
  int GetRendertargetHeight() const { return m_rtHeight; }
  void SynchronizeRenderTargetDimensions();
  // height / width of the render target.
  float GetAspectRatio();
  // Far plane for part of a frame; each push has its pop.
  void PushFarClip(float farClip);
  void PopFarClip();
  void Begin2DRendering();
  void End2DRendering();
  // With palette, loads palette matrix id (GL_MATRIX_PALETTE_OES mode is the caller's);
  // without, id 0 loads the model-view and other ids only inform the current shader.
  void SetPaletteMtx(int id, CMatrix* m, bool palette);
  void SetNormalMtx(int id, CMatrix* m, float scale);
  void SetPostTexMatrix(int n, CMatrix* m);
  CMatrix* GetPostTexMatrix(int id);
  void SetShearMatrixFloat(float* m);

  // Matrix palette: false where OpenGL lacks GL_OES_matrix_palette, and then skinning
  // must be done on the CPU.
  bool HasMatrixPalette() const { return m_glCurrentPaletteMatrixOES != nullptr; }
  bool SkinningOnCPU() const { return !HasMatrixPalette(); }

  // View-space tests.
  bool SphereInFrustum(Vector3d& centre, float radius);
  bool IsIntersectionOccurs(Vector3d& a, Vector3d& b, float ra, float rb);
  Vector3d ComputeDOT3Light(CMatrix* m, Vector3d dir);
  void drawBillboard(GXColor colour, Vector3d& centre, float width, float height, bool scaleByDistance,
                     float s0, float t0, float s1, float t1, float unused);

  // State cache.
  void SetDepthTest(int enable, int func, int writeMask);
  void SetBlending(int mode, int src, int dst);
  void SetAlphaTest(int func, unsigned char ref);
  // 1 front, 2 back, 3 both; anything else: no culling.
  void SetCulling(int mode);
  void SetTexEnvMode(int unit, int mode);
  void InvaliadateRenderState();
  void EnableLighting(bool on);
  void SetClearColor(const GXColor& c);
  void SetAmbClr(int face, const GXColor& c);
  void SetMtlClr(int face, const GXColor& c);
  void setForcedColor(float r, float g, float b, float a);
  void SetColorMask(bool rgb, bool alpha);

  // Rectangles from the top left of the layout.
  void SetViewport(int x, int y, int w, int h);
  void SetClip(int x, int y, int w, int h);
  void GetClip(int* x, int* y, int* w, int* h) const;

  void EnableFog();
  void DisableFog();
  void SetFogType(int type);
  void SetFogColor(unsigned char r, unsigned char g, unsigned char b);
  // Fractions of the far distance 20000.
  void SetFogInterval(float start, float end);

  // Client arrays.
  void EnableClientStateVertexArray(bool on);
  void EnableClientStateColorArray(bool on);
  void EnableClientStateNormalArray(bool on);
  // Always reaches OpenGL: the flag belongs to the selected client unit.
  void EnableClientStateTextureCoordArray(bool on);
  void SetClientActiveTextureARB(int unitEnum);
  // Every client array off with its pointer cleared on every unit, unit 0 the client's
  // active one, and the cache saying so: the context starts as a fresh one whatever an
  // earlier user left on it (an array left on would be read through a freed pointer, as
  // the cache would never switch it off), and is left so.
  void ResetClientArrays();

  // Textures. EnableTexMap is completed where Texture is: it needs the texture's OpenGL
  // name for a variant (GetGLName, 0 when it has none) and its size in bytes (GetDataSize).
  template <class T = Texture>
  void EnableTexMap(int unit, T* tex, int variant) {
    EnableTexName(unit, tex, tex ? tex->GetGLName(variant) : 0, tex ? tex->GetDataSize() : 0);
  }
  // The binding itself: skipped while m_skipSameBind holds and nothing would change.
  void EnableTexName(int unit, Texture* tex, unsigned int name, int64_t sizeBytes);
  void DisableTexMap(int unit);
  // Disables units n up to 1.
  void DisableUnusedTexMap(int n);
  // Binds on the active unit for an upload; forgets unit 0's texture.
  void TempBindTexture2D(int name);
  void RestoreTexMatrix(int unit);
  void TranslateTexMatrix(float x, float y, float z, int unit);
  void RotateTexMatrix(float unused0, float unused1, float angleDeg, int unit);
  // Binds the texture on unit 0, then waits and clears for a colour copy (format 1) or
  // clears depth (17); nothing is copied.
  template <class T = Texture>
  void CopyTexFromEFB(T* tex, int, int, int fmt) {
    EnableTexMap(0, tex, 0);
    FinishEFBCopy(fmt);
  }
  void DrawTexture(Texture*, int, int, int, int, int) {}

  // Vertex formats: the id of a format that holds the list, or a new one; -1 (and an
  // assertion) for a list over 28 entries or when all 7 formats are taken.
  GXVtxFmt RegisterVtxFmt(const GXVtxAttrFmtList* list);
  void Register2DVtxFmt();
  void RegisterBillboardFmt();
  // 1 when every entry of a occurs in b with the same count, type and fraction.
  int IsVtxSubFormat(const GXVtxAttrFmtList* a, const GXVtxAttrFmtList* b);
  // 1 and the attribute's description through the non-null pointers, else 0.
  int GetVtxAttrFmt(GXVtxFmt fmt, int attr, int* cnt, int* type, unsigned char* frac);

  // 2D batch (Batch2D.cpp): quads and lines in layout pixels, queued and drawn with one
  // glDrawArrays per kind when the texture changes, the clip changes, 128 of a kind are
  // queued, the frame ends or Flush2D is called.
  void setColor(unsigned int argb) { m_2DColor = argb; }
  // Quads that follow use texture id of package arg with the variant (0 to 255); id
  // 0xFFFFFF with variant 255 is no texture.
  void Set2DTexture(int id, int variant, int arg);
  // Quads that follow use this texture (variant 0); null is no texture.
  void Set2DTexture(Texture* t);
  // Untextured, in the 2D colour.
  void fillRect(int x, int y, int w, int h);
  void fill2DQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
  void draw2DLine(int x0, int y0, int x1, int y1);
  void draw2DRect(int x, int y, int w, int h);
  // Fan of n triangles (rounded down to even, at most 254) from (x, y) over the angles a0
  // to a1 (radians, y up), untextured.
  void fillArc(int x, int y, int rx, int ry, float a0, float a1, int n);
  // Textured with the current texture: st holds s, t of the corners top left, top right,
  // bottom right, bottom left; flags bits 16-23 a transparency (alpha 255 - t).
  void paint2DModule(int x, int y, int w, int h, int flags, float* st, int rgb);
  // As paint2DModule in white, with the four corners given as x, y shorts in drawing order.
  void paint2DModuleCoords(short* corners, int flags, float* st);
  // Source rectangle (texels of a texW x texH texture) upside down over a layout
  // rectangle, drawn at once.
  void DrawTexture(Texture* t, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int texW,
                   int texH, int flags);
  // Draws and empties the queued quads (all first) and lines.
  void Flush2D();

  LibEffects* m_postProcess;
  GXVtxAttrFmtList m_vtxFmts[kMaxVtxFmts][kVtxFmtSlot];
  int m_numVtxFmts;
  ProjMtxStack m_projStack;
  int m_matrixMode;
  CMatrix m_normalMtx[kNumPosStacks];
  PosMtxStack m_posStacks[kNumPosStacks];
  GenericMtxStack* m_crtStack;
  CMatrix m_loadMtx;
  GXColor m_ambClr[2];
  GXColor m_mtlClr[2];
  int m_activeTexUnit;
  Texture* m_boundTex[kMaxTexUnits];
  int m_boundTexName[kMaxTexUnits];
  unsigned char m_skipSameBind;
  ShaderMgr* m_shaderMgr;
  int m_forcedShader;
  float m_fov;
  float m_aspect;
  float m_fovRad;
  int m_rtWidth, m_rtHeight;
  float m_frustumV[3];
  float m_frustumH[3];
  unsigned char m_vertexArrayOn, m_colorArrayOn, m_normalArrayOn, m_texCoordArrayOn;
  int m_clientActiveTex;
  unsigned char m_hold2D;

  // The 2D batch.
  unsigned int m_2DColor;  // 0xAARRGGBB
  int m_numQuads;
  int m_2DTexKey;  // (texture id << 8) | variant, -1 for none
  short* m_quadPos;
  unsigned char* m_quadClr;
  float* m_quadUV;
  GXVtxFmt m_2DVtxFmt;
  GXVtxFmt m_billboardVtxFmt;
  Texture* m_2DTexture;
  short* m_linePos;
  unsigned char* m_lineClr;
  int m_numLines;
  int m_2DTexArg;

  int m_clip[4];
  float m_farClip;
  CCamera* m_camera;
  CMatrix m_projMtx;
  TexMtxStack m_texStacks[kNumTexStacks];
  CMatrix m_postTexMtx[kNumTexStacks];
  unsigned char m_shearOn;
  float m_shearMtx[16];
  int m_perfFaces, m_perfVerts;
  unsigned char m_lighting;
  int m_fogType;
  unsigned char m_fogColor[3];
  float m_fogStart, m_fogEnd;
  Texture* m_forcedStageTex[4];
  int m_drawFilter;  // 0 all mesh groups, 1 all but shaders 26 and 32, 2 only those
  float m_reflAlpha[2];
  int m_depthTest, m_depthFunc, m_depthMask;
  int m_blendMode, m_blendSrc, m_blendDst;
  int m_alphaFunc;
  unsigned char m_alphaRef;
  int m_cullMode;
  int m_texEnvMode[2];
  GXColor m_clearColor;
  GXColor m_forcedColor;
  unsigned char m_forcedColorOn;

  // Looked up at Init3D; null where the extension is missing.
  PFNGLCURRENTPALETTEMATRIXOESPROC m_glCurrentPaletteMatrixOES;
  PFNGLMATRIXINDEXPOINTEROESPROC m_glMatrixIndexPointerOES;
  PFNGLWEIGHTPOINTEROESPROC m_glWeightPointerOES;

 private:
  void Queue2DQuad(const short* xy, const float* st, const unsigned char* rgba);
  void Queue2DLine(int x0, int y0, int x1, int y1);

  void LookUpMatrixPalette();
  void FinishEFBCopy(int fmt);
  void BuildPerspective(float farClip);
};

extern Lib3D* g_pLib3D;

// Whole-word match in the OpenGL extension string; 0 for an empty name or one with a space.
int gltIsExtSupported(const char* name);
// Approximately 1 / sqrt(x) (one Newton step); 0 for x <= 0.
float InvSqrt(float x);
float g_far_clip_reflection();
float g_far_clip_transparent();
// Uncompressed 24- or 32-bit TGA into a new linear-filtered texture: 1, or 0 on failure.
int LoadTGA(TextureImage* image, char* path);
