// The digest the physics repeat tests hold their results to (FNV-1a over the values'
// bytes), and the check that prints a digest that differs.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Physics/CMatrix44.h"
#include "Physics/Vector4s.h"

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  void Add(int v) { Add((uint32_t)v); }
  void Add(bool v) { Add((uint32_t)v); }
  void Add(float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
  void Add(const Vector4s& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Vector2s& v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Quat4s& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(const CMatrix44& m) {
    for (int e : m.e) Add(e);
  }
};

inline ::testing::AssertionResult Matches(const Digest& d, uint64_t expected) {
  if (d.h == expected) return ::testing::AssertionSuccess();
  char text[64];
  snprintf(text, sizeof text, "digest 0x%016llxull", (unsigned long long)d.h);
  return ::testing::AssertionFailure() << text;
}

// A run's digest `first`, which a second run must give `again`, held to `expected`; with
// KV_UPDATE_DIGESTS set it is printed as `name`'s new value, for a change that is meant.
inline ::testing::AssertionResult RepeatsAs(uint64_t first, uint64_t again, uint64_t expected, const char* name) {
  if (getenv("KV_UPDATE_DIGESTS")) printf("%s = 0x%016llxull\n", name, (unsigned long long)first);
  if (again != first) return ::testing::AssertionFailure() << "a second run gave another digest";
  Digest d;
  d.h = first;
  return Matches(d, expected);
}
