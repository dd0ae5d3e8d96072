/*
 * Reads one overlay item from a package lib into arrays of decals, points and links, and converts
 * single decals for drawing. Load finds the item through the lib's index, checks its range and
 * counts against the lib size, and only then allocates and decodes. The counts are set last, so
 * FillDecal, which checks its index against them, sees either a complete overlay or an empty one.
 */
#include "Lib3D/COverlay.h"

#include <android/log.h>

#include <cstddef>
#include <new>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"

namespace {

const char* const kTag = "COverlay";

// Builds the value from little-endian bytes, so the buffer needs no alignment: FE FF gives -2.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
// The top byte is widened to unsigned first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Reads n bytes; false when the file gives fewer.
bool ReadExactly(LZMAFile* f, void* dst, uint32_t n) { return n == 0 || f->read(dst, n) == n; }

}  // namespace

COverlay::COverlay()
    : m_numDecals(0), m_numPoints(0), m_numLinks(0), m_decals(nullptr), m_points(nullptr), m_links(nullptr) {}

COverlay::~COverlay() { Clear(); }

void COverlay::Clear() {
  delete[] m_decals;
  delete[] m_points;
  delete[] m_links;
  m_decals = nullptr;
  m_points = nullptr;
  m_links = nullptr;
  m_numDecals = m_numPoints = m_numLinks = 0;
}

int COverlay::Load(int item, int package) {
  Clear();
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  CGamePackage* pkg = package >= 0 && package < mgr->GetPackageCount() ? mgr->GetPackage(package) : nullptr;
  const int64_t libSize = pkg ? pkg->GetMainPackage().GetLibSize(kOverlayLib) : 0;
  LZMAFile* f = pkg && libSize >= 2 ? pkg->GetLZMAFile(kOverlayLib) : nullptr;
  if (!f) return ERR_NO_LIB;
  const uint32_t base = f->ftell();

  // rc holds the error of the stage in progress, so any check that fails below simply falls
  // through to the common exit.
  int rc = ERR_ITEM;
  uint8_t head[6] = {};
  const int n = f->readShort();
  // A 2-byte count and 6 bytes per index entry come before the data: 3 items put it at byte 20.
  // 64-bit sums keep large offsets from wrapping past the range checks.
  const int64_t dataStart = 2 + 6 * static_cast<int64_t>(n);
  if (!f->shortRead() && item >= 0 && item < n && dataStart <= libSize) {
    // Item i runs to the next entry's offset, the last one to the end of the lib.
    std::vector<uint8_t> entries(static_cast<size_t>(item < n - 1 ? 2 : 1) * 6);
    f->fseek(2 + 6 * static_cast<uint32_t>(item), base);
    if (ReadExactly(f, entries.data(), static_cast<uint32_t>(entries.size()))) {
      // Entry offsets count from dataStart: with 3 items, an offset of 100 means byte 120 of the
      // lib.
      const int64_t start = dataStart + U32(&entries[0]);
      const int64_t end = item < n - 1 ? dataStart + U32(&entries[6]) : libSize;
      if (start <= end && end <= libSize && end - start >= 6) {
        f->fseek(static_cast<uint32_t>(start), base);
        rc = ERR_COUNTS;
        if (ReadExactly(f, head, 6)) {
          const int decals = S16(head), points = S16(head + 2), links = S16(head + 4);
          // For 2 decals, 1 point and 3 links this is 6 + 20 + 6 + 12 = 44 bytes. An item may be
          // longer, but not shorter.
          const int64_t need = 6 + static_cast<int64_t>(decals) * kDecalSize + static_cast<int64_t>(points) * kPointSize +
                               static_cast<int64_t>(links) * kLinkSize;
          if (decals >= 0 && points >= 0 && links >= 0 && need <= end - start) {
            std::vector<uint8_t> body(static_cast<size_t>(need - 6));
            // At least one element is requested, so an empty list still has a non-null array.
            m_decals = new (std::nothrow) OverlayDecal[decals > 0 ? decals : 1];
            m_points = new (std::nothrow) OverlayPoint[points > 0 ? points : 1];
            m_links = new (std::nothrow) OverlayLink[links > 0 ? links : 1];
            if (!m_decals || !m_points || !m_links) {
              rc = ERR_MEMORY;
            } else if (ReadExactly(f, body.data(), static_cast<uint32_t>(body.size()))) {
              const uint8_t* p = body.data();
              for (int i = 0; i < decals; ++i, p += kDecalSize)
                m_decals[i] = {S16(p), S16(p + 2), S16(p + 4), S16(p + 6), static_cast<uint16_t>(S16(p + 8))};
              for (int i = 0; i < points; ++i, p += kPointSize) m_points[i] = {S16(p), S16(p + 2), S16(p + 4)};
              for (int i = 0; i < links; ++i, p += kLinkSize) m_links[i] = {S16(p), S16(p + 2)};
              m_numDecals = decals;
              m_numPoints = points;
              m_numLinks = links;
              rc = 0;
            }
          }
        }
      }
    }
  }
  // The lib was opened, so it is closed on success and failure alike; pkg cannot be null here,
  // because f would have been null too.
  pkg->CloseLZMA(kOverlayLib);
  if (rc < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: overlay %d cannot be read (%d)", package, item, rc);
    // Frees arrays that were allocated before a later read failed.
    Clear();
  }
  return rc;
}

int COverlay::FillDecal(int i, DecalModule* out) const {
  if (!out || i < 0 || i >= m_numDecals) return -1;
  const OverlayDecal& d = m_decals[i];
  // Number 1 gives texture 41000. Positions and sizes are in quarter units, so 10 becomes 2.5.
  out->texId = kDecalTextureBase + d.number;
  out->x = d.x / 4.0f;
  out->y = d.y / 4.0f;
  out->w = d.w / 4.0f;
  out->h = d.h / 4.0f;
  return 0;
}
