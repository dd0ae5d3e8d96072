/*
 * Loads a sprite's tables from a packed stream and paints them as textured rectangles through
 * Lib3D. The levels build on each other: modules are rectangles of a texture, frames place modules
 * or other frames, animation frames show a frame for a duration, and animations are runs of those.
 * A load ends with Validate, which checks the references between the tables. Painting hands
 * position and transform flags down from animation frame to frame to module. The animation players
 * are static slots, started by SetCurrentAnimation and advanced one step per UpdateAnimation call.
 */
#include "Sprite.h"

#include <android/log.h>

#include <climits>
#include <cstddef>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Vector.h"
#include "IO/LittleEndian.h"

// Parallel arrays with one entry per player slot: the animation, the place within it, the updates
// spent at that place and the further plays still to come.
int Sprite::_current_animation[Sprite::kMaxPlayers];
int Sprite::_current_frame[Sprite::kMaxPlayers];
int Sprite::_current_frame_time[Sprite::kMaxPlayers];
uint8_t Sprite::_loop_count[Sprite::kMaxPlayers];

namespace {

const char* const kTag = "Sprite";

// The low three bits transform what is drawn, in callers' flags and in records alike. kNested
// marks a frame-module record that names a frame instead of a module, while kUseAFrameOffset is
// looked for only in the flags given to PaintAFrame.
constexpr unsigned kMirrorX = 1;
constexpr unsigned kMirrorY = 2;
constexpr unsigned kTurn = 4;
constexpr unsigned kTransformBits = 0x0F;
constexpr unsigned kNested = 0x10;
constexpr unsigned kUseAFrameOffset = 0x20;
constexpr int kWhite = -1;

int S16(const uint8_t* p) { return LittleEndian::S16(p); }
int U16(const uint8_t* p) { return LittleEndian::U16(p); }
// Indexes have ten bits: eight in their own byte and two at the top of the record's flags. Low
// byte 5 with flags 0x40 gives 5 + 256 * 1 = 261, and 1023 is the highest.
int RecordIndex(uint8_t low, uint8_t flags) { return low + 256 * (flags >> 6); }

// A short read counts as failure; a zero length succeeds without touching the file.
bool ReadExact(LZMAFile* file, void* dest, uint32_t n) { return n == 0 || file->read(dest, n) == n; }

// A negative count is taken as an empty table, not as an error; false means that the two bytes
// could not be read.
bool ReadCount(LZMAFile* file, int* count) {
  int16_t v = 0;
  if (!ReadExact(file, &v, 2)) return false;
  *count = v > 0 ? v : 0;
  return true;
}

// Keeps modules placed at scaled offsets edge to edge.
int computeCorection(int a, int b, float s) {
  // Truncating offset and size separately can lose a pixel. With a 3, b 5 and s 0.5 this is 4 - 1
  // - 2 = 1: the module starts at 1 and its width of 2 becomes 3, so it ends at 4, where a
  // neighbour at offset 8 starts.
  return static_cast<int>(static_cast<float>(a + b) * s) - static_cast<int>(static_cast<float>(a) * s) -
         static_cast<int>(static_cast<float>(b) * s);
}

}  // namespace

Sprite::Sprite() { InitSprite(); }

Sprite::~Sprite() { FreeSprite(); }

// Only sets fields and frees nothing, so on a loaded sprite it would leak the tables; FreeSprite
// is the one that empties a sprite in use.
void Sprite::InitSprite() {
  _nModules = 0;
  _modules_w = _modules_h = nullptr;
  _modules_u = _modules_v = _modules_du = _modules_dv = nullptr;
  _nFrames = 0;
  _frames_nfm = nullptr;
  _frames_startfm = nullptr;
  _nFModules = 0;
  _fmodules = nullptr;
  _nAnims = 0;
  _anims_naf = nullptr;
  _anims_startaf = nullptr;
  _nAFrames = 0;
  _aframes = nullptr;
  _color = kWhite;
  _prevColor = kWhite;
  _upperCase = true;
  _lineSpacing = 0;
  _charSpacing = 0;
  _wideFont = false;
  _packageIndex = 0;
  _spriteIndex = 0;
  _lib3D = g_pLib3D;
  _texWidth = 0;
  _texHeight = 0;
}

// Pointers and counts are reset together, so it can run again on an empty sprite, as it does at
// the start of a first load, and no count outlives its table.
void Sprite::FreeSprite() {
  delete[] _modules_w;
  delete[] _modules_h;
  delete[] _modules_u;
  delete[] _modules_v;
  delete[] _modules_du;
  delete[] _modules_dv;
  delete[] _frames_nfm;
  delete[] _frames_startfm;
  delete[] _fmodules;
  delete[] _anims_naf;
  delete[] _anims_startaf;
  delete[] _aframes;
  _modules_w = _modules_h = nullptr;
  _modules_u = _modules_v = _modules_du = _modules_dv = nullptr;
  _frames_nfm = nullptr;
  _frames_startfm = nullptr;
  _fmodules = nullptr;
  _anims_naf = nullptr;
  _anims_startaf = nullptr;
  _aframes = nullptr;
  _nModules = _nFrames = _nFModules = _nAnims = _nAFrames = 0;
}

// ---- loading

int Sprite::loadSprite(LZMAFile* file, int spriteIndex, int texWidth, int texHeight, int packageIndex) {
  FreeSprite();  // a second load must not keep the first one's tables
  _spriteIndex = spriteIndex;
  _texWidth = texWidth;
  _texHeight = texHeight;
  _packageIndex = packageIndex;
  if (!file) return kTruncated;
  if (texWidth <= 0 || texHeight <= 0) return kBadTextureSize;
  // The three parts follow each other in one stream, each starting where the one before stopped,
  // so their order is fixed and a failed part ends the load. Tables allocated by then stay with
  // the sprite until FreeSprite.
  int result = loadSprite_0(file);
  if (result >= 0) result = loadSprite_1(file);
  if (result >= 0) result = loadSprite_2(file);
  if (result < 0) return result;
  if (!_modules_w || !_modules_h || !_modules_u || !_modules_v || !_modules_du || !_modules_dv) return kModulesMissing;
  // Runs only once all tables are in, because records point forward: frame modules are read before
  // the frames they may nest.
  result = Validate();
  if (result < 0)
    __android_log_print(ANDROID_LOG_ERROR, kTag, "sprite %d of package %d names entries it does not have (%d)",
                        spriteIndex, packageIndex, result);
  return result;
}

// Reads the module table, the one table a sprite cannot lack: a count of zero or less is an error
// here, unlike in the later parts.
int Sprite::loadSprite_0(LZMAFile* file) {
  uint8_t unused[6];
  if (!ReadExact(file, unused, sizeof unused)) return kTruncated;
  int16_t count = 0;
  if (!ReadExact(file, &count, 2)) return kTruncated;
  if (count <= 0) return kNoModules;
  _modules_w = new (std::nothrow) uint16_t[count];
  _modules_h = new (std::nothrow) uint16_t[count];
  _modules_u = new (std::nothrow) float[count];
  _modules_v = new (std::nothrow) float[count];
  _modules_du = new (std::nothrow) float[count];
  _modules_dv = new (std::nothrow) float[count];
  if (!_modules_w || !_modules_h || !_modules_u || !_modules_v || !_modules_du || !_modules_dv) return kModulesMissing;
  // Set only when all six arrays exist, so a positive count implies usable pointers.
  _nModules = count;
  const float W = static_cast<float>(_texWidth);
  const float H = static_cast<float>(_texHeight);
  for (int m = 0; m < count; ++m) {
    uint8_t rec[8];
    if (!ReadExact(file, rec, sizeof rec)) return kTruncated;
    // The position is signed and the size unsigned. v runs upward from the image's bottom: in a
    // texture 256 high, y 64 gives (256 - 64) / 256 = 0.75 and h 32 gives a dv of 0.125.
    const int x = S16(rec), y = S16(rec + 2);
    const int w = U16(rec + 4), h = U16(rec + 6);
    _modules_w[m] = static_cast<uint16_t>(w);
    _modules_h[m] = static_cast<uint16_t>(h);
    _modules_u[m] = static_cast<float>(x) / W;
    _modules_v[m] = (H - static_cast<float>(y)) / H;
    _modules_du[m] = static_cast<float>(w) / W;
    _modules_dv[m] = static_cast<float>(h) / H;
  }
  return kLoadOk;
}

// Reads the frame modules, kept as raw records and decoded on use, and then the frames, each a
// count and a first frame module. Either table may be empty, which leaves its pointers null.
int Sprite::loadSprite_1(LZMAFile* file) {
  int count = 0;
  if (!ReadCount(file, &count)) return kTruncated;
  if (count > 0) {
    _fmodules = new (std::nothrow) uint8_t[static_cast<size_t>(count) * kFModuleBytes];
    if (!_fmodules) return kNoMemoryFModules;
    _nFModules = count;
    if (!ReadExact(file, _fmodules, static_cast<uint32_t>(count) * kFModuleBytes)) return kTruncated;
  }
  if (!ReadCount(file, &count)) return kTruncated;
  if (count > 0) {
    _frames_nfm = new (std::nothrow) uint8_t[count];
    if (!_frames_nfm) return kNoMemoryFrameCounts;
    _frames_startfm = new (std::nothrow) uint16_t[count];
    if (!_frames_startfm) {
      // Without this the sprite would hold one frame array but not the other.
      delete[] _frames_nfm;
      _frames_nfm = nullptr;
      return kNoMemoryFrameStarts;
    }
    _nFrames = count;
    for (int n = 0; n < count; ++n) {
      uint8_t rec[4];
      if (!ReadExact(file, rec, sizeof rec)) return kTruncated;
      // The count is a single byte, so a frame itself claims at most 255 frame modules.
      _frames_nfm[n] = rec[0];
      _frames_startfm[n] = static_cast<uint16_t>(U16(rec + 2));
    }
    // Four more bytes per frame follow the frame records; they are passed over so that
    // loadSprite_2 starts at its own count.
    file->skip(4 * count);
  }
  return kLoadOk;
}

// Reads the animation frames and then the animations, in the same form as loadSprite_1 but with no
// trailing block to skip.
int Sprite::loadSprite_2(LZMAFile* file) {
  int count = 0;
  if (!ReadCount(file, &count)) return kTruncated;
  if (count > 0) {
    _aframes = new (std::nothrow) uint8_t[static_cast<size_t>(count) * kAFrameBytes];
    if (!_aframes) return kNoMemoryAFrames;
    _nAFrames = count;
    if (!ReadExact(file, _aframes, static_cast<uint32_t>(count) * kAFrameBytes)) return kTruncated;
  }
  if (!ReadCount(file, &count)) return kTruncated;
  if (count > 0) {
    _anims_naf = new (std::nothrow) uint8_t[count];
    if (!_anims_naf) return kNoMemoryAnimCounts;
    _anims_startaf = new (std::nothrow) uint16_t[count];
    if (!_anims_startaf) {
      delete[] _anims_naf;
      _anims_naf = nullptr;
      return kNoMemoryAnimStarts;
    }
    _nAnims = count;
    for (int a = 0; a < count; ++a) {
      uint8_t rec[4];
      if (!ReadExact(file, rec, sizeof rec)) return kTruncated;
      _anims_naf[a] = rec[0];  // the count's low byte
      _anims_startaf[a] = static_cast<uint16_t>(U16(rec + 2));
    }
  }
  return kLoadOk;
}

// Every index the tables hold stays inside the table it names, so painting and the
// queries never need to trust the file.
int Sprite::Validate() const {
  // A nested record is measured against the frames and a plain one against the modules. Frames
  // that nest in a circle pass this test; the depth limit in painting stops them.
  for (int k = 0; k < _nFModules; ++k) {
    const uint8_t* r = _fmodules + k * kFModuleBytes;
    const int index = RecordIndex(r[0], r[5]);
    if (index >= ((r[5] & kNested) ? _nFrames : _nModules)) return kBadFModuleIndex;
  }
  // The run must end inside the table: start 10 with 3 entries needs at least 13. An empty frame's
  // start is not checked, so FModule's own bound matters for it.
  for (int n = 0; n < _nFrames; ++n)
    if (_frames_nfm[n] > 0 && _frames_startfm[n] + _frames_nfm[n] > _nFModules) return kBadFrame;
  for (int k = 0; k < _nAFrames; ++k) {
    const uint8_t* r = _aframes + k * kAFrameBytes;
    if (RecordIndex(r[0], r[6]) >= _nFrames) return kBadAFrameIndex;
  }
  for (int a = 0; a < _nAnims; ++a)
    if (_anims_naf[a] > 0 && _anims_startaf[a] + _anims_naf[a] > _nAFrames) return kBadAnimation;
  return kLoadOk;
}

// ---- queries

// Fonts reach glyph i of frame 0 beyond the frame's 8-bit count, so the record is bounded
// by the frame-module table rather than by the frame.
const uint8_t* Sprite::FModule(int n, int i) const {
  if (!ValidFrame(n) || i < 0 || !_fmodules) return nullptr;
  const int k = _frames_startfm[n] + i;
  return k < _nFModules ? _fmodules + k * kFModuleBytes : nullptr;
}

// Unlike FModule this stops at the animation's own count, and Validate keeps that whole run inside
// _aframes. A record holds the frame index in byte 0, the duration in byte 1, signed x and y from
// bytes 2 and 4, and flags with the index's top bits in byte 6.
const uint8_t* Sprite::AFrame(int a, int i) const {
  if (!ValidAnim(a) || i < 0 || i >= _anims_naf[a] || !_aframes) return nullptr;
  return _aframes + (_anims_startaf[a] + i) * kAFrameBytes;
}

int Sprite::getModuleW(int m) const { return ValidModule(m) ? _modules_w[m] : 0; }
int Sprite::getModuleH(int m) const { return ValidModule(m) ? _modules_h[m] : 0; }

// A frame-module record holds the index in byte 0, signed x and y from bytes 1 and 3, and flags in
// byte 5. A missing record reads as 0, which a real offset can be too.
int Sprite::GetFrameModuleX(int n, int i) const {
  const uint8_t* r = FModule(n, i);
  return r ? S16(r + 1) : 0;
}

int Sprite::GetFrameModuleY(int n, int i) const {
  const uint8_t* r = FModule(n, i);
  return r ? S16(r + 3) : 0;
}

// The size of the module the record names, whatever its nested bit says.
int Sprite::GetFrameModuleWidth(int n, int i) const {
  const uint8_t* r = FModule(n, i);
  return r ? getModuleW(RecordIndex(r[0], r[5])) : 0;
}

int Sprite::GetFrameModuleHeight(int n, int i) const {
  const uint8_t* r = FModule(n, i);
  return r ? getModuleH(RecordIndex(r[0], r[5])) : 0;
}

// The rectangle is relative to the frame's origin and ignores transforms; right and bottom lie
// just past the module. A missing record gives four zeros.
void Sprite::GetFModuleRect(int* out, int n, int i) const {
  const int x = GetFrameModuleX(n, i), y = GetFrameModuleY(n, i);
  out[0] = x;
  out[1] = y;
  out[2] = x + GetFrameModuleWidth(n, i);
  out[3] = y + GetFrameModuleHeight(n, i);
}

int Sprite::ComputeFrameRect(int* out, int n, int x, int y, unsigned flags, int ox, int oy) const {
  int L = 1000, T = 1000, R = INT_MIN, B = INT_MIN;
  const int count = GetFrameModuleCount(n);
  for (int i = 0; i < count; ++i) {
    int r[4];
    GetFModuleRect(r, n, i);
    if (r[0] < L) L = r[0];
    if (r[1] < T) T = r[1];
    if (r[2] > R) R = r[2];
    if (r[3] > B) B = r[3];
  }
  // In an empty frame R and B still hold INT_MIN, so subtracting from them would overflow.
  const int W = count > 0 ? R - L : 0;
  const int Ht = count > 0 ? B - T : 0;
  int left, top;
  // Mirroring changes which edge is measured from the origin. With L 10, W 20, x 100 and ox 0 the
  // plain left edge is 110; mirrored it is 100 - 30 = 70, so the span 110 to 130 becomes 70 to 90.
  if (!(flags & kTurn)) {
    left = x - ((flags & kMirrorX) ? L + W + ox : ox - L);
    top = y - ((flags & kMirrorY) ? T + Ht + oy : oy - T);
  } else {
    left = x - ((flags & kMirrorY) ? T + Ht + ox : ox - T);
    top = y - ((flags & kMirrorX) ? L + W + oy : oy - L);
  }
  out[0] = left;
  out[1] = top;
  out[2] = left + W;
  out[3] = top + Ht;
  return W;
}

// Either output may be null, which lets the width and height queries ask for one alone.
void Sprite::ComputeFrameSize(int n, int* w, int* h) const {
  int r[4];
  ComputeFrameRect(r, n, 0, 0, 0, 0, 0);
  if (w) *w = r[2] - r[0];
  if (h) *h = r[3] - r[1];
}

// A negative offset comes back wrapped: -5 is returned as 65531 and needs a cast to short to
// regain its sign.
unsigned short Sprite::GetAFrameX(int a, int i) const {
  const uint8_t* r = AFrame(a, i);
  return static_cast<unsigned short>(r ? S16(r + 2) : 0);
}

unsigned short Sprite::GetAFrameY(int a, int i) const {
  const uint8_t* r = AFrame(a, i);
  return static_cast<unsigned short>(r ? S16(r + 4) : 0);
}

// A missing record gives -1, since 0 is a valid frame.
int Sprite::GetAFrameFrame(int a, int i) const {
  const uint8_t* r = AFrame(a, i);
  return r ? RecordIndex(r[0], r[6]) : -1;
}

int Sprite::GetAFrameDuration(int a, int i) const {
  const uint8_t* r = AFrame(a, i);
  return r ? r[1] : 0;
}

int Sprite::GetAFrameWidth(int a, int i) const {
  int w = 0;
  const int frame = GetAFrameFrame(a, i);
  if (frame >= 0) ComputeFrameSize(frame, &w, nullptr);
  return w;
}

int Sprite::GetAFrameHeight(int a, int i) const {
  int h = 0;
  const int frame = GetAFrameFrame(a, i);
  if (frame >= 0) ComputeFrameSize(frame, nullptr, &h);
  return h;
}

// Puts the frame's size at (x, y) without adding the animation frame's own offset, and returns the
// bottom edge.
int Sprite::ComputeAFrameRect(int* out, int a, int i, int x, int y) const {
  out[0] = x;
  out[1] = y;
  out[2] = x + GetAFrameWidth(a, i);
  out[3] = y + GetAFrameHeight(a, i);
  return out[3];
}

void Sprite::GetModuleRect(int* out, int m, int x, int y) const {
  out[0] = x;
  out[1] = y;
  out[2] = x + getModuleW(m);
  out[3] = y + getModuleH(m);
}

// Writes no more points than the frame has modules; entries of xs and ys beyond that keep what
// they held.
void Sprite::FillCurveWithFModules(int n, int* xs, int* ys, int count) const {
  const int have = GetFrameModuleCount(n);
  for (int i = 0; i < count && i < have; ++i) {
    xs[i] = GetFrameModuleX(n, i);
    ys[i] = GetFrameModuleY(n, i);
  }
}

// ---- painting

void Sprite::ModuleUV(int m, unsigned flags, float* st) const {
  // m is not tested here, so callers check it first. st receives four coordinate pairs for the
  // corners top left, top right, bottom right and bottom left; v is larger at the top, so the
  // bottom edge is vT minus the height.
  const float uL = _modules_u[m], uR = uL + _modules_du[m];
  const float vT = _modules_v[m], vB = vT - _modules_dv[m];
  float c[8];
  if (flags & kTurn) {
    // A quarter turn clockwise: the top left corner shows the module's bottom left, and the top
    // right corner its top left.
    const float t[8] = {uL, vB, uL, vT, uR, vT, uR, vB};
    for (int k = 0; k < 8; ++k) c[k] = t[k];
  } else {
    const float l = (flags & kMirrorX) ? uR : uL, r = (flags & kMirrorX) ? uL : uR;
    const float t = (flags & kMirrorY) ? vB : vT, b = (flags & kMirrorY) ? vT : vB;
    const float q[8] = {l, t, r, t, r, b, l, b};
    for (int k = 0; k < 8; ++k) c[k] = q[k];
  }
  for (int k = 0; k < 8; ++k) st[k] = c[k];
}

// The device follows the current one, so a rebuilt drawing layer is picked up.
Lib3D* Sprite::Select2DTexture() const {
  Lib3D* lib = g_pLib3D;
  const_cast<Sprite*>(this)->_lib3D = lib;
  // Sprite 0 uses texture 1, sprite 1 texture 2 and so on. Each paint call selects again, because
  // another sprite may have selected its own texture since.
  if (lib) lib->Set2DTexture(_spriteIndex + 1, 0, _packageIndex);
  return lib;
}

void Sprite::PaintModule(int m, int x, int y, int, int, unsigned flags) {
  if (!ValidModule(m)) return;
  Lib3D* lib = Select2DTexture();
  if (!lib) return;
  float st[8];
  ModuleUV(m, flags, st);
  int w = _modules_w[m], h = _modules_h[m];
  // A turned module covers its height across and its width down: 32 by 16 becomes 16 by 32.
  if (flags & kTurn) {
    const int t = w;
    w = h;
    h = t;
  }
  lib->paint2DModule(x, y, w, h, static_cast<int>(flags), st, _color);
}

void Sprite::PaintStretchedModule(int m, int x, int y, float sx, float sy, unsigned flags, int ox, int oy) {
  if (!ValidModule(m)) return;
  Lib3D* lib = Select2DTexture();
  if (!lib) return;
  float st[8];
  ModuleUV(m, flags, st);
  const int w = _modules_w[m], h = _modules_h[m];
  // ox and oy are the module's unscaled offsets within its frame; they do not move it, but round
  // its size so that neighbours meet.
  const int dw = static_cast<int>(static_cast<float>(w) * sx) + computeCorection(ox, w, sx);
  const int dh = static_cast<int>(static_cast<float>(h) * sy) + computeCorection(oy, h, sy);
  // Passes kWhite, so _color acts on PaintModule but not on stretched painting.
  lib->paint2DModule(x, y, dw, dh, static_cast<int>(flags), st, kWhite);
}

// corners holds four x, y pairs in the corner order of ModuleUV. The flags go to the device only;
// the texture coordinates are taken untransformed.
void Sprite::PaintModuleSkewed(int m, short* corners, unsigned flags) {
  if (!ValidModule(m) || !corners) return;
  Lib3D* lib = Select2DTexture();
  if (!lib) return;
  float st[8];
  ModuleUV(m, 0, st);
  lib->paint2DModuleCoords(corners, static_cast<int>(flags), st);
}

void Sprite::PaintRotatedModule(int m, int x, int y, float angle) { PaintRotatedModuleAtPivot(m, x, y, 0, 0, angle); }

// The pivot (px, py) is counted from the module's centre; (0, 0) turns about the centre.
void Sprite::PaintRotatedModuleAtPivot(int m, int x, int y, int px, int py, float angle) {
  if (!ValidModule(m)) return;
  Lib3D* lib = Select2DTexture();
  if (!lib) return;
  const int w = _modules_w[m], h = _modules_h[m];
  // The far side is taken as w - hw, so odd sizes keep their full extent: width 5 runs from -2 to
  // 3.
  const int hw = w / 2, hh = h / 2;
  const float rel[8] = {static_cast<float>(-hw),    static_cast<float>(-hh),    static_cast<float>(w - hw),
                        static_cast<float>(-hh),    static_cast<float>(w - hw), static_cast<float>(h - hh),
                        static_cast<float>(-hw),    static_cast<float>(h - hh)};
  const Vector2d pivot(static_cast<float>(px), static_cast<float>(py));
  const Vector2d at(static_cast<float>(x), static_cast<float>(y));
  short corners[8];
  for (int c = 0; c < 4; ++c) {
    Vector2d p(rel[2 * c], rel[2 * c + 1]);
    // Moving the pivot to the origin, turning and moving back leaves the pivot in place; only then
    // is the module's centre shifted to (x, y). Shifting first would turn the module around the
    // wrong point.
    p -= pivot;
    Vector2d::RotateAsPoint(p, angle);
    p += pivot;
    Vector2d::Translate(p, at);
    // Goes through int because converting a float beyond the short range directly to short is
    // undefined.
    corners[2 * c] = static_cast<short>(static_cast<int>(p.x));
    corners[2 * c + 1] = static_cast<short>(static_cast<int>(p.y));
  }
  float st[8];
  ModuleUV(m, 0, st);
  lib->paint2DModuleCoords(corners, 0, st);
}

void Sprite::PaintFModule(int n, int i, int x, int y, unsigned flags, int, int, int depth) {
  if (depth > kMaxPaintDepth) {
    // Only a cycle in the frame data nests this deep.
    GAME_ASSERT_AT(false, "PaintFModule", 2530);
    return;
  }
  const uint8_t* r = FModule(n, i);
  if (!r) return;
  const int dx = S16(r + 1), dy = S16(r + 3);
  const unsigned f = r[5];
  int px, py;
  // Turning exchanges the axes: dx moves down the screen and dy across, and each mirror bit goes
  // with the offset it belongs to.
  if (!(flags & kTurn)) {
    px = (flags & kMirrorX) ? x - dx : x + dx;
    py = (flags & kMirrorY) ? y - dy : y + dy;
  } else {
    px = (flags & kMirrorY) ? x - dy : x + dy;
    py = (flags & kMirrorX) ? y - dx : y + dx;
  }
  // Exclusive or lets a mirror in the caller's flags and one in the record cancel out. The mask
  // keeps the record's nested and index bits out of the transform.
  const unsigned transform = flags ^ (f & kTransformBits);
  const int index = RecordIndex(r[0], r[5]);
  if (f & kNested) {
    // Each nesting adds two to depth, one here and one in PaintFrame: from PaintAFrame's 0 the
    // modules run at 1 and those of a nested frame at 3. No size is taken off first, because the
    // nested frame mirrors its own modules about (px, py).
    PaintFrame(index, px, py, transform, depth + 1);
    return;
  }
  // Mirror about the placement point.
  if (!(flags & kTurn)) {
    // With x 100, dx 10 and width 30, kMirrorX has put px at 90 and now moves it to 60: the module
    // covers 60 to 90, the mirror image of 110 to 140.
    if (flags & kMirrorX) px -= getModuleW(index);
    if (flags & kMirrorY) py -= getModuleH(index);
  } else {
    // A turned module's width lies along y, so the width comes off py and the height off px.
    if (flags & kMirrorX) py -= getModuleW(index);
    if (flags & kMirrorY) px -= getModuleH(index);
  }
  PaintModule(index, px, py, 0, 0, transform);
}

void Sprite::PaintFrame(int n, int x, int y, unsigned flags, int depth) {
  const int count = GetFrameModuleCount(n);
  for (int i = 0; i < count; ++i) PaintFModule(n, i, x, y, flags, 0, 0, depth + 1);
}

// Takes the same steps as PaintFModule with scaled offsets. A nested frame receives the scale
// unchanged, so it is applied once to each offset and size, however deep the nesting.
void Sprite::PaintScaledFModule(int n, int i, int x, int y, unsigned flags, float scale, int depth) {
  if (depth > kMaxPaintDepth) return;  // a cycle in the frame data
  const uint8_t* r = FModule(n, i);
  if (!r) return;
  const int dx = S16(r + 1), dy = S16(r + 3);
  const int sdx = static_cast<int>(static_cast<float>(dx) * scale);
  const int sdy = static_cast<int>(static_cast<float>(dy) * scale);
  const unsigned f = r[5];
  int px, py;
  if (!(flags & kTurn)) {
    px = (flags & kMirrorX) ? x - sdx : x + sdx;
    py = (flags & kMirrorY) ? y - sdy : y + sdy;
  } else {
    px = (flags & kMirrorY) ? x - sdy : x + sdy;
    py = (flags & kMirrorX) ? y - sdx : y + sdx;
  }
  const unsigned transform = flags ^ (f & kTransformBits);
  const int index = RecordIndex(r[0], r[5]);
  if (f & kNested) {
    PaintScaledFrame(index, px, py, transform, scale, depth + 1);
    return;
  }
  // Mirror about the placement point by the size the module is drawn with, so a
  // mirrored scaled frame keeps the layout of the unscaled one.
  const int w = getModuleW(index), h = getModuleH(index);
  // The same formula as in PaintStretchedModule, so that the shift for mirroring equals the size
  // drawn; the two have to change together.
  const int sw = static_cast<int>(static_cast<float>(w) * scale) + computeCorection(dx, w, scale);
  const int sh = static_cast<int>(static_cast<float>(h) * scale) + computeCorection(dy, h, scale);
  if (!(flags & kTurn)) {
    if (flags & kMirrorX) px -= sw;
    if (flags & kMirrorY) py -= sh;
  } else {
    if (flags & kMirrorX) py -= sw;
    if (flags & kMirrorY) px -= sh;
  }
  PaintStretchedModule(index, px, py, scale, scale, transform, dx, dy);
}

void Sprite::PaintScaledFrame(int n, int x, int y, unsigned flags, float scale, int depth) {
  const int count = GetFrameModuleCount(n);
  for (int i = 0; i < count; ++i) PaintScaledFModule(n, i, x, y, flags, scale, depth + 1);
}

void Sprite::PaintAFrame(int a, int i, int x, int y, unsigned flags, int ox, int oy) {
  const uint8_t* r = AFrame(a, i);
  if (!r) return;
  // Without this flag the record's own offset is ignored. The origin is subtracted in the end, so
  // dx 8 at x 100 with ox 0 paints at 108, or at 92 when mirrored.
  if (flags & kUseAFrameOffset) {
    const int dx = S16(r + 2), dy = S16(r + 4);
    ox = (flags & kMirrorX) ? ox + dx : ox - dx;
    oy = (flags & kMirrorY) ? oy + dy : oy - dy;
  }
  PaintFrame(RecordIndex(r[0], r[6]), x - ox, y - oy, flags ^ (r[6] & kTransformBits), 0);
}

// ---- animation players

void Sprite::SetCurrentAnimation(int p, int a, int times) {
  // A slot out of range is ignored. The animation number is stored untested, since whether it
  // exists depends on the sprite that later plays the slot.
  if (p < 0 || p >= kMaxPlayers) return;
  _current_animation[p] = a;
  _current_frame[p] = 0;
  _current_frame_time[p] = 0;
  // Holds the plays after the first: times 1 stores 0 and times 3 stores 2. The byte wraps, so
  // times 0 stores 255.
  _loop_count[p] = static_cast<uint8_t>(times - 1);
}

void Sprite::SetCurrentAnimation(int p, int a, bool loop) {
  if (p < 0 || p >= kMaxPlayers) return;
  _current_animation[p] = a;
  _current_frame[p] = 0;
  _current_frame_time[p] = 0;
  // A loop is 255 further plays, which UpdateAnimation counts down like any other number.
  _loop_count[p] = loop ? 255 : 0;
}

void Sprite::ChangeCurrentAnimation(int p, int a, int times) {
  if (p < 0 || p >= kMaxPlayers) return;
  // The same animation keeps its place and only gets a new number of plays, so repeated calls do
  // not restart it. If it had ended, times 1 leaves it on its last frame, while times 2 lets the
  // next update begin it again.
  if (_current_animation[p] == a)
    _loop_count[p] = static_cast<uint8_t>(times - 1);
  else
    SetCurrentAnimation(p, a, times);
}

void Sprite::ChangeCurrentAnimation(int p, int a, bool loop) {
  if (p < 0 || p >= kMaxPlayers) return;
  if (_current_animation[p] == a)
    _loop_count[p] = loop ? 255 : 0;
  else
    SetCurrentAnimation(p, a, loop);
}

// Slots are shared by every sprite, so the frame a slot holds may come from another
// sprite's animation: keep it inside this one's.
int Sprite::PlayerFrame(int p, int c) {
  // c has to be positive, since a count of 0 would give -1; callers return before this when the
  // animation has no frames.
  int f = _current_frame[p];
  if (f < 0) f = 0;
  if (f >= c) f = c - 1;
  return f;
}

int Sprite::UpdateAnimation(int p) {
  if (p < 0 || p >= kMaxPlayers) return -1;
  const int a = _current_animation[p];
  const int c = GetAnimFrameCount(a);
  if (c <= 0) return -1;
  int f = PlayerFrame(p, c);
  const int d = GetAFrameDuration(a, f);
  // The time is raised before the comparison, so a duration of 3 holds a frame for three updates
  // and a duration of 0 acts like 1. It stops at INT_MAX because a finished animation goes on
  // counting.
  if (_current_frame_time[p] < INT_MAX) ++_current_frame_time[p];
  if (_current_frame_time[p] < d) {
    _current_frame[p] = f;
    return f;
  }
  ++f;
  if (f < c) {
    _current_frame[p] = f;
    _current_frame_time[p] = 0;
    return f;
  }
  if (_loop_count[p] == 0) {
    // Stays on the last frame; its time keeps growing.
    _current_frame[p] = c - 1;
    return c - 1;
  }
  // Another play from the start; the last one ends on its last frame as above.
  --_loop_count[p];
  _current_frame[p] = 0;
  _current_frame_time[p] = 0;
  return 0;
}

// True once the last frame of the last play has had its full duration. A bad slot or an animation
// without frames counts as done, so a wait on it ends.
bool Sprite::IsAnimationDone(int p) const {
  if (p < 0 || p >= kMaxPlayers) return true;
  const int a = _current_animation[p];
  const int c = GetAnimFrameCount(a);
  if (c <= 0) return true;
  if (_loop_count[p] > 0) return false;
  // Read without clamping: a place beyond the end, left by another sprite's animation, counts as
  // the last frame.
  const int f = _current_frame[p];
  if (f < c - 1) return false;
  return _current_frame_time[p] >= GetAFrameDuration(a, c - 1);
}

int Sprite::PaintCurrentAnimation(int p, int x, int y, unsigned flags) {
  if (p < 0 || p >= kMaxPlayers) return -1;
  const int a = _current_animation[p];
  const int c = GetAnimFrameCount(a);
  if (c <= 0) return -1;
  const int f = PlayerFrame(p, c);
  PaintAFrame(a, f, x, y, flags, 0, 0);
  return f;
}

// Paints before stepping, so a new animation shows its first frame. The result is the place after
// the step and may differ from the one just painted.
int Sprite::PaintAndUpdateCurrentAnimation(int p, int x, int y, unsigned flags) {
  if (PaintCurrentAnimation(p, x, y, flags) < 0) return -1;
  return UpdateAnimation(p);
}

int Sprite::GetCurrentAnimation(int p) { return p >= 0 && p < kMaxPlayers ? _current_animation[p] : -1; }

// Returns the slot's raw value, which may lie beyond this sprite's animation because PlayerFrame
// is not applied.
int Sprite::GetCurrentAnimationFrame(int p) { return p >= 0 && p < kMaxPlayers ? _current_frame[p] : -1; }

// Maps the player's place in the animation to the index of the frame shown there.
int Sprite::GetCurrentAnimationFrameId(int p) const {
  if (p < 0 || p >= kMaxPlayers) return -1;
  const int a = _current_animation[p];
  const int c = GetAnimFrameCount(a);
  return c > 0 ? GetAFrameFrame(a, PlayerFrame(p, c)) : -1;
}

int Sprite::GetCurrentAnimationPos(int p) const {
  if (p < 0 || p >= kMaxPlayers) return 0;
  const int a = _current_animation[p];
  const int c = GetAnimFrameCount(a);
  if (c <= 0) return 0;
  const int f = PlayerFrame(p, c);
  int pos = 0;
  for (int i = 0; i < f; ++i) pos += GetAFrameDuration(a, i);
  // With durations 4 and 6, place 1 at time 2 gives 4 + 2 = 6. The slot's time keeps growing after
  // the end, so a finished animation uses the duration instead and stays at 10, the value of
  // GetAnimationLength.
  return pos + (IsAnimationDone(p) ? GetAFrameDuration(a, f) : _current_frame_time[p]);
}

// Sums the durations of a single play; the plays a slot still has to come are not counted.
int Sprite::GetAnimationLength(int a) const {
  int length = 0;
  const int c = GetAnimFrameCount(a);
  for (int i = 0; i < c; ++i) length += GetAFrameDuration(a, i);
  return length;
}
