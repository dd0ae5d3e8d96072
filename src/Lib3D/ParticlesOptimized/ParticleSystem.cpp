/*
 * Reads a particle-system model: a count byte, then that many records, of which at most
 * kMaxRecords are kept. Load checks the announced count against the item's size, gathers the words
 * in a local table and fills m_records only after the whole read has succeeded, so a failure
 * leaves the count at 0.
 */
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"

#include <android/log.h>

#include <cstring>

#include "IO/File_CNT.h"
#include "Lib3D/TexturesLibrary.h"

namespace {
const char kTag[] = "ParticleSystem";
}

ParticleSystem::ParticleSystem() : m_recordCount(0) {
  // The record constructor leaves its members unset, so they are zeroed here.
  std::memset(static_cast<void*>(m_records), 0, sizeof(m_records));
}

ParticleSystem::~ParticleSystem() {}

int ParticleSystem::Load(LZMAFile* file, unsigned short*, unsigned short, short*, short, short*, short, bool, int size,
                         unsigned short packIndex) {
  m_packageIndex = packIndex;
  m_recordCount = 0;
  if (!file || size < 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "particle system without its count byte");
    return -1;
  }
  // Clears any earlier short-read mark, so the test below speaks for this read alone.
  file->clearShortRead();
  const int stored = file->readChar();
  if (file->shortRead()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "particle system without its count byte");
    return -1;
  }
  if (stored <= 0) return 0;
  // Every announced record must lie inside the item, or the next model's bytes would be read.
  if (static_cast<long long>(stored) * ParticleParameters::kBytes > size - 1) {
    // An item of 393 bytes has 392 after the count byte, room for two records of 196.
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%d records do not fit an item of %d bytes", stored, size);
    return -1;
  }
  const int kept = stored > kMaxRecords ? kMaxRecords : stored;
  if (stored > kMaxRecords)
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%d records: the first %d are kept", stored, kMaxRecords);
  // All records are read first, then filled.
  int words[kMaxRecords][ParticleParameters::kWords];
  file->clearShortRead();
  for (int r = 0; r < kept; ++r)
    for (int w = 0; w < ParticleParameters::kWords; ++w) words[r][w] = file->readInt();
  // Moves past the records that are not kept, to the end of the announced ones.
  if (stored > kept) file->skip((stored - kept) * ParticleParameters::kBytes);
  if (file->shortRead()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "particle system cut short");
    return -1;
  }
  m_recordCount = kept;
  for (int r = 0; r < kept; ++r) {
    m_records[r] = words[r];
    // Stored word 14 is the texture id that m_textureId receives.
    if (g_pTexLib) g_pTexLib->SetTexFlags(static_cast<unsigned short>(words[r][14]), 1, 0);
  }
  return 0;
}
