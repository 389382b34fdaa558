// The 3D view over a scenario of 20,000 obstructions (plus holes, vents, devices and slice
// planes in 8 meshes). Goals: the view builds in at most 200 ms, draws a frame (800 x 600,
// on the processor) in at most 33 ms, picks in at most 5 ms, and follows an edit of one
// record in at most 5 ms (the scene alone, and the whole way from the typed line through the
// input model). Each prints its figure beside its goal (counter goal_ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/SceneCamera.h"
#include "scenario/SceneGeometry.h"
#include "scenario/SceneRaster.h"
#include "scenario/SceneRecords.h"

namespace {

using namespace scene;

constexpr int kObstructions = 20000;
constexpr int kWidth = 800, kHeight = 600;

SceneRecord Rec(Kind kind, int line, const double xb[6]) {
  SceneRecord r;
  r.kind = kind;
  r.firstLine = r.lastLine = line;
  r.hasXb = true;
  for (int i = 0; i < 6; ++i) r.xb[i] = xb[i];
  return r;
}

// A building 160 m by 80 m, two storeys, in 8 meshes of 0.25 m cells.
const std::vector<SceneRecord>& Records() {
  static const std::vector<SceneRecord> recs = [] {
    std::vector<SceneRecord> v;
    std::uint32_t seed = 7;
    auto rnd = [&](double lo, double hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    int line = 0;
    for (int m = 0; m < 8; ++m) {
      const double xb[6] = {40.0 * (m % 4), 40.0 * (m % 4 + 1), 40.0 * (m / 4), 40.0 * (m / 4 + 1), 0, 8};
      SceneRecord r = Rec(Kind::Mesh, line++, xb);
      r.ijk[0] = r.ijk[1] = 160;
      r.ijk[2] = 32;
      v.push_back(r);
    }
    SceneRecord surf;
    surf.kind = Kind::Surf;
    surf.id = "WALL";
    surf.rgb = 0xC0C0C0;
    surf.firstLine = surf.lastLine = line++;
    v.push_back(surf);
    for (int i = 0; i < kObstructions; ++i) {
      const double x = rnd(0, 158), y = rnd(0, 78), z = rnd(0, 6);
      const double xb[6] = {x, x + rnd(0.1, 2), y, y + rnd(0.1, 2), z, z + rnd(0.1, 2)};
      SceneRecord r = Rec(Kind::Obst, line++, xb);
      if (i % 3 == 0) r.surfId = "WALL";
      v.push_back(r);
    }
    for (int i = 0; i < 60; ++i) {
      const double x = rnd(0, 155), y = rnd(0, 75);
      const double xb[6] = {x, x + 1, y, y + 3, 0, 2.1};
      v.push_back(Rec(Kind::Hole, line++, xb));
    }
    for (int i = 0; i < 500; ++i) {
      const double x = rnd(0, 158), y = rnd(0, 78);
      const double xb[6] = {x, x + 1, y, y + 1, 0, 0};
      v.push_back(Rec(Kind::Vent, line++, xb));
    }
    for (int i = 0; i < 1000; ++i) {
      SceneRecord r;
      r.kind = Kind::Devc;
      r.hasXyz = true;
      r.xyz[0] = rnd(0, 160);
      r.xyz[1] = rnd(0, 80);
      r.xyz[2] = 2.4;
      r.firstLine = r.lastLine = line++;
      v.push_back(r);
    }
    for (int i = 0; i < 3; ++i) {
      SceneRecord r;
      r.kind = Kind::Slcf;
      r.planeAxis = i;
      r.planeAt = i == 2 ? 1.8 : 20.1;
      r.firstLine = r.lastLine = line++;
      v.push_back(r);
    }
    return v;
  }();
  return recs;
}

Scene& Built() {
  static Scene s = [] {
    Scene sc;
    sc.Build(Records());
    return sc;
  }();
  return s;
}

Camera IsoCamera(const Scene& s) {
  Camera c;
  SetPreset(c, Preset::Iso);
  Fit(c, s.Bounds(), kWidth, kHeight);
  return c;
}

void Goal(benchmark::State& state, double ms) { state.counters["goal_ms"] = ms; }

void BM_Build(benchmark::State& state) {
  const bool snapped = state.range(0) != 0;
  for (auto _ : state) {
    Scene s;
    s.SetSnapped(snapped);
    s.Build(Records());
    benchmark::DoNotOptimize(s.Bounds());
  }
  Goal(state, 200);
}

// The frames: 0 all of it fitted, 1 zoomed in 8 notches toward the middle, 2 fitted with
// the cell lines, 3 zoomed in with the cell lines, 4 zoomed in and orbiting a few pixels
// each frame (a drag). `earlier_ms`, where there is one, is the figure before boxes and
// faces off screen were dropped before their rows and long lines cut to the screen.
void BM_Frame(benchmark::State& state) {
  const int kind = int(state.range(0));
  static const char* const kLabels[] = {"fit all", "zoomed in", "cell lines", "zoomed in, cell lines",
                                        "orbit steps, zoomed in"};
  static const double kEarlier[] = {18.6, 39.5, 22.1};
  Scene& s = Built();
  Camera cam = IsoCamera(s);
  if (kind == 1 || kind >= 3) ZoomAt(cam, 8, kWidth / 2.0, kHeight / 2.0, kWidth, kHeight);
  Raster r;
  r.Resize(kWidth, kHeight);
  RenderOptions opt;
  opt.cellLines = kind == 2 || kind == 3;
  int k = 0;
  for (auto _ : state) {
    if (kind == 4) Orbit(cam, 12, (k++ % 40) < 20 ? 2 : -2);
    r.Draw(s, cam, opt);
    benchmark::DoNotOptimize(r.Pixel(kWidth / 2, kHeight / 2));
  }
  state.SetLabel(kLabels[kind]);
  if (kind < 3) state.counters["earlier_ms"] = kEarlier[kind];
  Goal(state, 33);
}

void BM_Pick(benchmark::State& state) {
  Scene& s = Built();
  Camera cam = IsoCamera(s);
  Projector pr(cam, kWidth, kHeight);
  int k = 0;
  for (auto _ : state) {
    Pick p = s.PickRay(pr.RayAt(300 + (k % 200), 200 + (k % 150)));
    ++k;
    benchmark::DoNotOptimize(p.object);
  }
  Goal(state, 5);
}

// One value of one obstruction typed anew, alternating between two values.
void BM_EditOneRecord(benchmark::State& state) {
  Scene s;
  s.Build(Records());
  std::vector<SceneRecord> recs = Records();
  const std::size_t at = recs.size() / 2;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    recs[at].xb[5] += (k++ % 2) ? -0.5 : 0.5;
    std::vector<SceneRecord> copy = recs;
    state.ResumeTiming();
    benchmark::DoNotOptimize(s.Update(std::move(copy)));
  }
  Goal(state, 5);
}

// The same scenario as the text of an input file, one record a line.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  char buf[256];
  for (const SceneRecord& r : Records()) {
    const double* x = r.xb;
    switch (r.kind) {
      case Kind::Mesh:
        std::snprintf(buf, sizeof buf, "&MESH IJK=%d,%d,%d, XB=%g,%g,%g,%g,%g,%g /", r.ijk[0],
                      r.ijk[1], r.ijk[2], x[0], x[1], x[2], x[3], x[4], x[5]);
        break;
      case Kind::Surf: std::snprintf(buf, sizeof buf, "&SURF ID='WALL', RGB=192,192,192 /"); break;
      case Kind::Obst:
      case Kind::Hole:
      case Kind::Vent:
        std::snprintf(buf, sizeof buf, "&%s XB=%.3f,%.3f,%.3f,%.3f,%.3f,%.3f%s /",
                      r.kind == Kind::Obst ? "OBST" : r.kind == Kind::Hole ? "HOLE" : "VENT", x[0],
                      x[1], x[2], x[3], x[4], x[5], r.surfId.empty() ? "" : ", SURF_ID='WALL'");
        break;
      case Kind::Devc:
        std::snprintf(buf, sizeof buf, "&DEVC XYZ=%.2f,%.2f,%.2f, QUANTITY='TEMPERATURE' /",
                      r.xyz[0], r.xyz[1], r.xyz[2]);
        break;
      default:
        std::snprintf(buf, sizeof buf, "&SLCF PB%c=%g, QUANTITY='TEMPERATURE' /", 'X' + r.planeAxis,
                      r.planeAt);
        break;
    }
    lines.emplace_back(buf);
  }
  return lines;
}

// The whole way of an edit in the window: one line of the text typed anew, the model told
// which line changed, the records converted again where their text changed, the scene
// rebuilt where its records changed.
void BM_EditThroughModel(benchmark::State& state) {
  std::vector<std::string> lines = Lines();
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  SceneFollower follower;
  Scene s;
  s.Build(follower.Follow(int(lines.size()), reader, {}, true));
  const std::size_t at = lines.size() / 2;
  const std::string a = lines[at], b = lines[at].substr(0, lines[at].size() - 2) + ", COLOR='RED' /";
  int k = 0;
  for (auto _ : state) {
    lines[at] = (k++ % 2) ? a : b;
    benchmark::DoNotOptimize(s.Update(follower.Follow(int(lines.size()), reader, {}, false)));
  }
  state.counters["records"] = double(s.Objects().size());
  Goal(state, 5);
}

// Opening the file: the text read into the model, converted, and the scene built.
void BM_BuildFromText(benchmark::State& state) {
  std::vector<std::string> lines = Lines();
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  for (auto _ : state) {
    SceneFollower follower;
    Scene s;
    s.Build(follower.Follow(int(lines.size()), reader, {}, true));
    benchmark::DoNotOptimize(s.Bounds());
  }
  Goal(state, 200);
}

BENCHMARK(BM_BuildFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOneRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditThroughModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
