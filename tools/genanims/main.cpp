// Writes the crash and push keyframe table of the cars as C++. Each animation is authored as
// a few keyframes (a rotation and an offset at chosen frames); the frames between take the
// shortest-arc slerp of the rotations and a Catmull-Rom curve through the offsets, rounded
// to integers. Its output is committed as src/Physics/CarAnimData.cpp.
//   genanims OUTPUT.cpp
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
constexpr int kAnimCount = 10;
constexpr int kMaxFrames = 160;

struct Quat {
  double x, y, z, w;
};

struct QKey {
  int frame;
  Quat q;  // in 65536ths
};

struct OKey {
  int frame;
  double o[3];
};

struct Anim {
  int count;
  std::vector<QKey> rotations;
  std::vector<OKey> offsets;
};

// Rotation of `degrees` about (ax, ay, az), in 65536ths and rounded.
Quat AxisAngle(double ax, double ay, double az, double degrees) {
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  const double h = degrees * kPi / 360.0;
  const double s = std::sin(h) / len;
  return {std::round(65536.0 * ax * s), std::round(65536.0 * ay * s), std::round(65536.0 * az * s),
          std::round(65536.0 * std::cos(h))};
}

Quat Q(double x, double y, double z, double w) { return {x, y, z, w}; }
const Quat kIdentity = {0, 0, 0, 65536};

Quat Normalised(const Quat& q) {
  const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Shortest-arc slerp of unit quaternions.
Quat Slerp(Quat a, Quat b, double t) {
  double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  if (dot > 0.9999995) {
    return Normalised({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  const double theta = std::acos(dot);
  const double sa = std::sin((1 - t) * theta) / std::sin(theta), sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

std::vector<Anim> Authored() {
  std::vector<Anim> a(kAnimCount);
  // 0: frontal spin about the car's length.
  a[0] = {31,
          {{0, Q(0, 0, -65536, 3)},
           {8, AxisAngle(0.05, -0.03, 1, -100)},
           {16, AxisAngle(0.05, -0.03, 1, -20)},
           {23, AxisAngle(0.03, -0.02, 1, 50)},
           {30, Q(772, -492, 55433, 34948)}},
          {{0, {-8, 10, -3}}, {8, {-150, 60, 250}}, {16, {-300, 80, 550}}, {23, {-420, 40, 800}}, {30, {-520, 9, 972}}}};
  // 1: frontal crash turning over the side.
  a[1] = {21,
          {{0, Q(2121, 1077, 65229, 5867)}, {10, AxisAngle(0.02, 0.01, 1, 250)}, {20, AxisAngle(0, 0, 1, 330)}},
          {{0, {-121, 10, -85}}, {10, {-60, 40, 300}}, {20, {-20, 10, 520}}}};
  // 2: frontal flip over the nose at full nitro.
  a[2] = {19,
          {{0, kIdentity}, {6, AxisAngle(1, 0, 0.2, -140)}, {12, AxisAngle(1, 0, 0.2, -280)},
           {18, AxisAngle(1, 0, 0.2, -380)}},
          {{0, {0, 0, 0}}, {6, {0, 180, 300}}, {12, {0, 200, 600}}, {18, {0, 20, 800}}}};
  // 3: frontal roll.
  a[3] = {19,
          {{0, kIdentity}, {6, AxisAngle(0, 0, 1, 120)}, {12, AxisAngle(0, 0, 1, 240)}, {18, AxisAngle(0, 0, 1, 330)}},
          {{0, {0, 0, 0}}, {6, {40, 80, 200}}, {12, {80, 90, 380}}, {18, {100, 10, 500}}}};
  // 4: back hit, a yaw spin.
  a[4] = {19,
          {{0, kIdentity}, {6, AxisAngle(0, 1, 0, 90)}, {12, AxisAngle(0, 1, 0, 170)}, {18, AxisAngle(0, 1, 0, 220)}},
          {{0, {0, 0, 0}}, {6, {30, 20, -150}}, {12, {60, 30, -280}}, {18, {70, 0, -350}}}};
  // 5: back hit at full nitro, a tilted spin.
  a[5] = {19,
          {{0, kIdentity}, {6, AxisAngle(0.3, 1, 0, 130)}, {12, AxisAngle(0.3, 1, 0, 260)},
           {18, AxisAngle(0.3, 1, 0, 340)}},
          {{0, {0, 0, 0}}, {6, {50, 60, -250}}, {12, {90, 70, -480}}, {18, {110, 0, -600}}}};
  // 6: a sideways tumble.
  a[6] = {19,
          {{0, kIdentity}, {9, AxisAngle(0, 0.5, 1, 150)}, {18, AxisAngle(0, 0.5, 1, 280)}},
          {{0, {0, 0, 0}}, {9, {-150, 60, 60}}, {18, {-260, 0, 100}}}};
  // 7: a fall off the road, 4780 units down.
  a[7] = {62,
          {{0, kIdentity}, {31, Q(3273, -23803, 7785, 60474)}, {61, Q(4046, -10109, -57957, 28591)}},
          {{0, {0, 0, 0}},
           {10, {-192, -16, 476}},
           {20, {-384, -333, 952}},
           {31, {-595, -1029, 1475}},
           {41, {-779, -1978, 1876}},
           {51, {-963, -3228, 2276}},
           {61, {-1148, -4780, 2677}}}};
  // 8: a long roll down the side.
  a[8] = {62,
          {{0, kIdentity}, {20, AxisAngle(0, 0, 1, -150)}, {40, AxisAngle(0, 0, 1, -300)}, {61, AxisAngle(0, 0, 1, -400)}},
          {{0, {0, 0, 0}}, {20, {-200, 150, 500}}, {40, {-350, 120, 900}}, {61, {-450, 0, 1200}}}};
  // 9: side hit.
  a[9] = {33,
          {{0, kIdentity}, {16, Q(36396, -15467, 48958, 18282)}, {32, AxisAngle(0.578, -0.246, 0.778, 260)}},
          {{0, {0, 0, 0}}, {8, {-60, 40, -200}}, {16, {-120, 45, -386}}, {24, {-170, 30, -520}}, {32, {-200, 0, -600}}}};
  return a;
}

// Rotation at frame f: a keyframe's own values, else the slerp between the two around it.
Quat RotationAt(const Anim& a, int f) {
  const std::vector<QKey>& k = a.rotations;
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    if (f == k[i].frame) return k[i].q;
    if (f > k[i].frame && f < k[i + 1].frame) {
      const double t = double(f - k[i].frame) / double(k[i + 1].frame - k[i].frame);
      const Quat q = Slerp(Normalised(k[i].q), Normalised(k[i + 1].q), t);
      return {std::round(q.x * 65536.0), std::round(q.y * 65536.0), std::round(q.z * 65536.0), std::round(q.w * 65536.0)};
    }
  }
  return k.back().q;
}

// Offset at frame f: Catmull-Rom through the keyframes (the ends repeated).
double OffsetAt(const Anim& a, int f, int axis) {
  const std::vector<OKey>& k = a.offsets;
  const int n = static_cast<int>(k.size());
  for (int i = 0; i + 1 < n; ++i) {
    if (f == k[i].frame) return k[i].o[axis];
    if (f > k[i].frame && f < k[i + 1].frame) {
      const double t = double(f - k[i].frame) / double(k[i + 1].frame - k[i].frame);
      const double p0 = k[i > 0 ? i - 1 : i].o[axis], p1 = k[i].o[axis], p2 = k[i + 1].o[axis];
      const double p3 = k[i + 2 < n ? i + 2 : i + 1].o[axis];
      const double t2 = t * t, t3 = t2 * t;
      return std::round(0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                               (-p0 + 3 * p1 - 3 * p2 + p3) * t3));
    }
  }
  return k.back().o[axis];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: genanims OUTPUT.cpp\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "w");
  if (!f) {
    perror(argv[1]);
    return 1;
  }
  fprintf(f, "// Generated by tools/genanims from its keyframes; rerun the tool instead of editing.\n");
  fprintf(f, "#include \"Physics/CCarAnim.h\"\n\n");
  fprintf(f, "const CarAnimRecord CCarAnim::k_Animations[kCarAnimCount] = {\n");
  const std::vector<Anim> anims = Authored();
  for (int id = 0; id < kAnimCount; ++id) {
    const Anim& a = anims[id];
    fprintf(f, "    // %d\n    {%d,\n     {\n", id, a.count);
    for (int fr = 0; fr < a.count && fr < kMaxFrames; ++fr) {
      const Quat q = RotationAt(a, fr);
      fprintf(f, "         {%d, %d, %d, %d, %d, %d, %d},\n", int(q.x), int(q.y), int(q.z), int(q.w),
              int(OffsetAt(a, fr, 0)), int(OffsetAt(a, fr, 1)), int(OffsetAt(a, fr, 2)));
    }
    fprintf(f, "     }},\n");
  }
  fprintf(f, "};\n");
  return fclose(f) == 0 ? 0 : 1;
}
