/*
 * Loads one animation and evaluates its channels. load reads a pool of floats and a type per
 * channel, then builds curves that point into the pool, which must therefore outlive them. Running
 * totals of the curve dimensions give each channel its place in a saved pose, and later animations
 * adopt the first one's table once theirs proves identical. The two blending evaluators run the
 * plain one first, then mix its result with m_savedPose by m_weight.
 */
#include "Lib3D/Animation/gxAnimation.h"

#include <android/log.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/ItemReader.h"
#include "Lib3D/Animation/gxCurve.h"

#define LOG_TAG "gxAnimation"

gxAnimation::gxAnimation()
    : m_posEval(&gxAnimation::eval), m_rotEval(&gxAnimation::eval), m_frameCount(0), m_pool(nullptr),
      m_poolSize(0), m_curves(nullptr), m_channelCount(0), m_dimTable(nullptr), m_ownsDimTable(false),
      m_savedPose(nullptr), m_weight(1.0f) {}

gxAnimation::~gxAnimation() {
  if (m_curves)
    for (int c = 0; c < m_channelCount; ++c) delete m_curves[c];
  delete[] m_curves;
  delete[] m_pool;
  // An adopted table is only borrowed, so its owner must outlast the blending done through it.
  if (m_ownsDimTable) delete[] m_dimTable;
}

int gxAnimation::load(ItemReader& in, const unsigned short* shared, int sharedChannels) {
  m_frameCount = in.S16();
  const int32_t F = in.S32();
  if (!in.ok()) return ERR_DATA;
  // Checked in 64 bits before allocating, so neither a negative nor an oversized count reaches
  // new.
  if (F < 0 || !in.Fits(static_cast<int64_t>(F) * 4)) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "value count %d", F);
    return ERR_DATA;
  }
  m_pool = new (std::nothrow) float[F > 0 ? F : 1];
  if (!m_pool) return ERR_POOL;
  m_poolSize = F;
  if (!in.Floats(m_pool, F)) return ERR_DATA;

  const int CH = in.S16();
  if (!in.ok()) return ERR_DATA;
  if (CH < 1 || !in.Fits(CH)) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channel count %d", CH);
    return ERR_DATA;
  }
  m_curves = new (std::nothrow) gxCurve*[CH];
  if (!m_curves) return ERR_CURVE_TABLE;
  // Cleared before the channel count is set, because the destructor deletes that many entries even
  // after a load that failed halfway.
  for (int c = 0; c < CH; ++c) m_curves[c] = nullptr;
  m_channelCount = CH;
  unsigned char* types = new (std::nothrow) unsigned char[CH];
  if (!types) return ERR_TYPES;
  if (!in.Read(types, CH)) {
    delete[] types;
    return ERR_DATA;
  }

  // Stays positive while all goes well; the first error makes it negative and ends the loop, so
  // types is freed in one place below.
  int rc = CH;
  int64_t cursor = 0;
  for (int c = 0; c < CH && rc > 0; ++c) {
    const int type = types[c];
    if (type == GXCURVE_LOOKAT) {
      const int flags = in.U8();
      const int aim = in.U8();
      const int up = in.U8();
      const int src = in.U8();
      if (!in.ok()) {
        rc = ERR_DATA;
        break;
      }
      // compute indexes three-element arrays with both axes and finds the remaining one as 3 - aim
      // - up, which needs them in range and different.
      if (aim > 2 || up > 2 || aim == up) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channel %d: look-at axes %d, %d", c, aim, up);
        rc = ERR_DATA;
        break;
      }
      m_curves[c] = new (std::nothrow) gxLookAtCurve(flags, aim, up, src);
    } else if (type == GXCURVE_COPYROT) {
      m_curves[c] = new (std::nothrow) gxCopyRotCurve();
    } else {
      const int p = in.S8();
      const int d = in.S8();
      const int n = in.S16();
      if (!in.ok()) {
        rc = ERR_DATA;
        break;
      }
      if (type < 1 || type > 7) {
        AssertFailed(__FILE__, "load", 144);
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channel %d: curve type %d", c, type);
        rc = ERR_DATA;
        break;
      }
      // Every value the curve points at lies in the pool; the dimension fits the four-float
      // buffers of the evaluators' callers (the channel's own use is checked by the model).
      const bool quat = type != GXCURVE_CONST && type != GXCURVE_BSPLINE;
      // Floats this curve takes from the pool: d for a constant, otherwise n + p + 1 knots, n * d
      // control values and, for type 4, d more for the offset. With p = 3, n = 6 and d = 4 that is
      // 10 + 24 = 34, or 38 for type 4.
      int64_t need = d;
      bool ok = d >= 0 && d <= 4 && (!quat || d == 4);
      if (type != GXCURVE_CONST) {
        // A degree of at most 3 fits the four-entry basis table, and n > p guarantees the p + 1
        // control points that one evaluation reads.
        ok = ok && p >= 0 && p <= 3 && n > p;
        need = static_cast<int64_t>(n) + p + 1 + static_cast<int64_t>(n) * d + (type == 4 ? d : 0);
      }
      if (!ok || cursor + need > F) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channel %d: curve (type %d, p %d, d %d, n %d) does not fit",
                            c, type, p, d, n);
        rc = ERR_DATA;
        break;
      }
      const float* at = m_pool + cursor;
      if (type == GXCURVE_CONST) {
        m_curves[c] = new (std::nothrow) gxConst(d, at);
      } else {
        const float* knots = at;
        const float* control = at + n + p + 1;
        if (type == GXCURVE_BSPLINE)
          m_curves[c] = new (std::nothrow) gxBSpline(d, p, n, knots, control);
        else if (type == GXCURVE_BSPLINE_QUAT)
          m_curves[c] = new (std::nothrow) gxBSplineQuat(d, p, n, knots, control);
        else if (type == GXCURVE_BSPLINE_QUAT_OFFSET)
          m_curves[c] = new (std::nothrow) gxBSplineQuatOffset(d, p, n, knots, control, control + n * d);
        else
          m_curves[c] = new (std::nothrow) gxBSplineExpQuat(d, p, n, knots, control);
      }
      // Look-at and copy-rotation channels never get here: they use no pool values.
      cursor += need;
    }
    if (rc > 0 && !m_curves[c]) rc = ERR_CURVES;
  }
  delete[] types;
  if (rc < 0) return rc;

  m_dimTable = new (std::nothrow) unsigned short[CH + 1];
  if (!m_dimTable) return ERR_DIM_TABLE;
  m_ownsDimTable = true;
  // Dimensions 3, 4, 0, 1 give offsets 0, 3, 7, 7 and a final entry of 8, the size of a whole
  // pose.
  int total = 0;
  for (int c = 0; c < CH; ++c) {
    m_dimTable[c] = static_cast<unsigned short>(total);
    total += m_curves[c]->m_dim;
    // The table holds 16-bit offsets: a wrapped total would size the saved pose too small.
    if (total > 0xFFFF) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channels hold more than 65535 values");
      return ERR_DIM_TABLE;
    }
  }
  m_dimTable[CH] = static_cast<unsigned short>(total);
  if (shared) {
    // Every animation must lay its channels out as the first did: the saved pose and the
    // cross-fade index through that one table.
    if (sharedChannels != CH || std::memcmp(shared, m_dimTable, sizeof(unsigned short) * (CH + 1)) != 0) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "channels differ from the first animation's");
      return ERR_DATA;
    }
    // Both tables hold the same offsets by now, so the swap changes no lookup; clearing the flag
    // keeps the destructor off the borrowed one.
    delete[] m_dimTable;
    m_dimTable = const_cast<unsigned short*>(shared);
    m_ownsDimTable = false;
  }
  return CH;
}

int gxAnimation::Dim(int channel) const {
  if (channel < 0 || channel >= m_channelCount || !m_curves[channel]) return 0;
  return m_curves[channel]->m_dim;
}

int gxAnimation::CurveType(int channel) const {
  if (channel < 0 || channel >= m_channelCount || !m_curves[channel]) return 0;
  return m_curves[channel]->GetType();
}

// A channel out of range leaves out untouched, so callers that may pass one should fill the buffer
// first.
void gxAnimation::eval(int channel, float t, float* out) {
  if (channel < 0 || channel >= m_channelCount) {
    AssertFailed(__FILE__, "eval", 301);
    return;
  }
  m_curves[channel]->eval(t, out);
}

// Weight 0 gives the saved pose and 1 the animation: saved 10, evaluated 20 and weight 0.25 give
// 12.5. Without a saved pose the plain value stands.
void gxAnimation::evalLerp(int channel, float t, float* out) {
  eval(channel, t, out);
  if (channel < 0 || channel >= m_channelCount || !m_savedPose) return;
  const float* s = m_savedPose + m_dimTable[channel];
  for (int i = 0; i < m_curves[channel]->m_dim; ++i) out[i] = s[i] + (out[i] - s[i]) * m_weight;
}

// A straight blend followed by renormalising, not a true spherical one. q and -q are the same
// rotation, so out is first flipped to the saved pose's side; otherwise the blend could take the
// long way round or nearly cancel out.
void gxAnimation::evalSlerp(int channel, float t, float* out) {
  eval(channel, t, out);
  if (channel < 0 || channel >= m_channelCount || !m_savedPose || m_curves[channel]->m_dim < 4) return;
  const float* s = m_savedPose + m_dimTable[channel];
  qMakeClosest(out, s);
  for (int i = 0; i < 4; ++i) out[i] = s[i] + (out[i] - s[i]) * m_weight;
  qFastNormalize(out);
}
