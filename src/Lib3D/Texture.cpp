// The texture object: its life, the stream header and payload every loader reads first,
// the format dispatch, recolouring and binding. The loaders are in TextureStreams.cpp and
// TextureJ2K.cpp, the textures made rather than read in TextureMade.cpp.
#include "Lib3D/Texture.h"

#include <android/log.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TextureShared.h"
#include "Packages/GamePackageMgr.h"
#include "Win32/Game_Memory.h"

using namespace texture_detail;


// Blocks from here must go back through VideoFree; the name arrays use new[] and delete[] instead.
void* VideoAlloc(unsigned int size) {
  void* block = MAlloc_MEM2(size, 32);
  GAME_ASSERT_AT(!(!block), "VideoAlloc", 73);
  return block;
}

void VideoFree(void* block) { Free_MEM2(block); }

// Counts halvings until neither side exceeds 1. For 8x2 the steps are 4x1, 2x0 and 1x0, giving 4
// levels; the shorter side reaching 0 does no harm. A 1x1 texture has 1 level.
int CountNumMipLevels(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width /= 2;
    height /= 2;
    ++levels;
  }
  return levels;
}

// Ignores its argument and acts on the bound texture. The minifying filter reads mipmaps, so the
// texture needs its full chain of levels or OpenGL treats it as incomplete.
void SetTexFilter(unsigned int) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The second argument is unused. Wrap modes start at 1, repeat, which is also OpenGL's default for
// a new name, so SetWrapping has nothing to send for that mode.
Texture::Texture(int slot, int)
    : m_namesLost(0),
      m_width(0),
      m_height(0),
      m_format(0),
      m_slot(slot),
      m_bpp(0),
      m_paletteSize(0),
      m_nameCount(0),
      m_pixels(nullptr),
      m_palette(nullptr),
      m_wrapS(1),
      m_wrapT(1),
      m_pixelFormat(0),
      m_dataSize(0),
      m_names(nullptr),
      m_scratch(nullptr),
      m_internalFormat(0),
      m_hwPVRTC(0),
      m_hsv(nullptr),
      m_levelCount(0),
      m_compressedFormat(0),
      m_decodeBuffer(nullptr),
      m_hsvCount(0),
      m_scratchSize(0),
      m_pvrHeader(0) {}

Texture::~Texture() {
  // After a context loss the old numbers mean nothing and could belong to other textures, so they
  // are not deleted.
  if (m_names && !m_namesLost && m_nameCount > 0) glDeleteTextures(m_nameCount, m_names);
  delete[] m_names;
  m_names = nullptr;
  VideoFree(m_scratch);
  VideoFree(m_pixels);
  VideoFree(m_palette);
  VideoFree(m_decodeBuffer);
  // Cleared before CleanHSV, which frees m_pixels itself and would otherwise release the same
  // block twice.
  m_scratch = m_pixels = m_palette = m_decodeBuffer = nullptr;
  CleanHSV();
}

// What a previous load left (a reload after a context loss finds zeroed names).
void Texture::Reset() {
  // Width, height, format, slot and wrap modes survive a reset; names, buffers and per-load values
  // do not.
  if (m_names && !m_namesLost && m_nameCount > 0) glDeleteTextures(m_nameCount, m_names);
  delete[] m_names;
  m_names = nullptr;
  m_nameCount = 0;
  // The lost names are gone with the array; names made from here on are this context's.
  m_namesLost = 0;
  // This also frees m_pixels, which is why it is missing from the frees below.
  CleanHSV();
  VideoFree(m_decodeBuffer);
  VideoFree(m_palette);
  VideoFree(m_scratch);
  m_decodeBuffer = m_palette = m_scratch = nullptr;
  m_scratchSize = 0;
  m_levelCount = 0;
  m_dataSize = 0;
  m_pixelFormat = 0;
  m_internalFormat = 0;
  m_compressedFormat = 0;
  m_bpp = 0;
  m_hwPVRTC = 0;
  m_pvrHeader = 0;
}

int Texture::Fail(int code, const char* why) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d (format %d, %dx%d) not loaded: %s", m_slot,
                      m_format & ~kTexAlphaBit, m_width, m_height, why);
  // Only faults in the data itself raise the flag; a missing stream or failed allocation does not.
  if (code == ERR_FORMAT || code == ERR_SIZE) mErrorOnSDCard = 1;
  // Leave nothing half made: no name, no data.
  Reset();
  m_format &= ~kTexAlphaBit;
  return code;
}

int Texture::ReadHeader(LZMAFile* file) {
  mErrorOnSDCard = 0;
  if (g_pLib3D) g_pLib3D->m_skipSameBind = 0;
  Reset();
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  // The short-read flag is tested once after all four reads, so a mark left by earlier reading
  // must be cleared first.
  file->clearShortRead();
  m_width = static_cast<uint16_t>(file->readShort());
  m_height = static_cast<uint16_t>(file->readShort());
  m_format = static_cast<uint16_t>(file->readShort());
  file->readShort();  // reserved
  if (file->shortRead()) return Fail(ERR_SIZE, "the header is cut short");
  return 0;
}

int Texture::Load(LZMAFile* file, bool keep) {
  // ReadHeader has already gone through Fail, so its code is passed on as it is.
  if (int rc = ReadHeader(file)) return rc;

  switch (m_format) {
    case FMT_ATC_RGB:
    case FMT_ATC_RGBA:
      return LoadATC(file, keep);
    // Succeeds without creating a name, so GetGLName answers 0 for such a texture.
    case FMT_EMPTY:
      return 0;
    case FMT_PVRTC_2:
    case FMT_PVRTC_4:
      return LoadPVRTC(file, keep);
    case FMT_RGBA4444:
      return LoadRGBA_4444(file);
    case FMT_RGBA8:
      return LoadRGBA(file, keep);
    case FMT_JPEG2000:
      return LoadRGBA_JPG(file);
    default:
      return Fail(ERR_FORMAT, "unknown format code");
  }
}

// The u32 size, then that many bytes into a new pixel buffer. The size must fit in what
// is left of the stream: a wild size reads nothing and allocates nothing.
int Texture::ReadPayload(LZMAFile* file) {
  // Expects Reset to have run, since the old pointers are overwritten and not freed. Errors come
  // back without passing through Fail; a partly filled buffer stays in m_pixels until a reset or
  // the destructor frees it.
  m_paletteSize = -1;
  m_nameCount = 1;
  m_palette = nullptr;
  const uint32_t size = static_cast<uint32_t>(file->readInt());
  if (file->shortRead()) return ERR_SIZE;
  const int64_t total = file->fileSize();
  const int64_t at = file->ftell();
  // Compared in 64 bits so a huge size cannot turn negative. With 1000 bytes in total and 200
  // read, 800 passes and 801 fails. The last test keeps the size within the int m_dataSize.
  if (at > total || static_cast<int64_t>(size) > total - at || size > 0x7fffffffu) return ERR_SIZE;
  m_dataSize = static_cast<int>(size);
  // An empty payload still gets one byte, so a null pointer can only mean a failed allocation.
  m_pixels = static_cast<unsigned char*>(VideoAlloc(size ? size : 1));
  if (!m_pixels) return ERR_PAYLOAD;
  if (file->read(m_pixels, size) != size || file->shortRead()) return ERR_SIZE;
  return 0;
}

// Does not set m_nameCount. It must be above 0, as ReadPayload leaves it, or Reset and the
// destructor will not delete the name. The new name is left bound for the upload calls that
// follow.
int Texture::CreateName() {
  m_names = new (std::nothrow) GLuint[1];
  if (!m_names) return ERR_NAMES;
  m_names[0] = 0;
  glGenTextures(1, m_names);
  BindForUpload(m_names[0]);
  return 0;
}

void Texture::SetAnisotropy() {
  // Without the extension the enums below would raise GL errors. The starting value of 1 means no
  // anisotropy, should the query write nothing.
  if (!gltIsExtSupported("GL_EXT_texture_filter_anisotropic")) return;
  GLfloat maxAniso = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAniso);
}

// ---- recolouring ----

void Texture::FreeHSVObjects() {
  if (m_hsv) {
    for (int i = 0; i < m_hsvCount; ++i) delete m_hsv[i];
    delete[] m_hsv;
  }
  m_hsv = nullptr;
  m_hsvCount = 0;
}

// With m_hsv null afterwards, AlterHSV and SetMask do nothing until a load builds new objects.
void Texture::CleanHSV() {
  VideoFree(m_pixels);
  m_pixels = nullptr;
  FreeHSVObjects();
}

void Texture::AlterHSV(float hue, float saturation, float brightness, float reference) {
  if (!m_hsv) return;
  // An RGBA texture is recoloured through its first object alone; for others each object is
  // altered before one StorePVRTC call.
  if (m_pixelFormat == GL_RGBA) {
    if (m_hsv[0]) m_hsv[0]->AlterRGBA(hue, saturation, brightness, reference);
    StoreRGBA(false);
    return;
  }
  for (int i = 0; i < m_hsvCount; ++i)
    if (m_hsv[i]) m_hsv[i]->AlterHSV(hue, saturation, brightness, reference);
  StorePVRTC(false);
}

void Texture::SetMask(unsigned char* mask, int side, int length) {
  if (!m_hsv || !mask || side <= 0) return;
  // The mask holds square levels back to back, and each object gets its level's start plus all the
  // bytes left from there. With side 4 and length 21, the levels start at 0, 16 and 20 with 21, 5
  // and 1 bytes left; a fourth would get length 0.
  int64_t at = 0;
  for (int i = 0; i < m_hsvCount; ++i) {
    if (m_hsv[i]) {
      const int64_t left = at < length ? length - at : 0;
      m_hsv[i]->SetMask(left > 0 ? mask + at : mask, static_cast<int>(left));
    }
    // Advances even when a level has no object, so later levels keep their places.
    at += static_cast<int64_t>(side) * side;
    side = side > 1 ? side / 2 : 1;
  }
}

// ---- binding helpers ----

void Texture::SetWrapping(_GXTexWrapMode s, _GXTexWrapMode t) {
  // The modes are remembered per object, but the calls act on the bound texture, so this one must
  // be bound first.
  if (m_wrapS == static_cast<unsigned>(s) && m_wrapT == static_cast<unsigned>(t)) return;
  m_wrapS = static_cast<unsigned>(s);
  m_wrapT = static_cast<unsigned>(t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void Texture::AttachTexture(int name) {
  if (!m_names) {
    m_names = new (std::nothrow) GLuint[1];
    if (!m_names) return;
  }
  // m_nameCount is not touched: on an object that has loaded nothing it stays 0, so the attached
  // name is never deleted here and remains its creator's to free.
  m_names[0] = static_cast<GLuint>(name);
}

unsigned int Texture::GetGLName(int variant) const {
  if (!m_names) return 0;
  // An attached name comes with a count of 0, so that is treated as one name.
  const int count = m_nameCount > 0 ? m_nameCount : 1;
  return variant >= 0 && variant < count ? m_names[variant] : 0;
}

void Texture::OGLContextLost() {
  if (m_names && m_nameCount > 0) {
    glDeleteTextures(m_nameCount, m_names);
    // Zeroed names make GetGLName answer 0 until a reload; the array itself stays for Reset or the
    // destructor to free.
    for (int i = 0; i < m_nameCount; ++i) m_names[i] = 0;
  }
  m_slot = 0;
  m_namesLost = 1;
  CleanHSV();
}

int Texture::getOpenGLFiltering(int filter) {
  static const int kFilters[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                  GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
  return filter >= 0 && filter < 6 ? kFilters[filter] : -1;
}

// An index outside 0 to 5 leaves that filter unchanged. For magFilter only 0 and 1 are valid, as
// OpenGL has no mipmap modes for magnification.
void Texture::SetFiltering(int minFilter, int magFilter) {
  const int minGL = getOpenGLFiltering(minFilter), magGL = getOpenGLFiltering(magFilter);
  if (minGL >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minGL);
  if (magGL >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magGL);
}
