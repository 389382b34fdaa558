#include "scenario/DesignedFireModel.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace scenario {

namespace {

bool SixNumbers(const InputRecord& r, const char* name, double* out) {
  std::vector<double> v;
  if (!r.Numbers(name, v) || v.size() < 6) return false;
  std::copy(v.begin(), v.begin() + 6, out);
  return true;
}

// A list of strings (SURF_IDS='A','B','C'): each value's string as the simulator gets it.
std::vector<std::string> Strings(const InputRecord& r, const char* name) {
  std::vector<std::string> out;
  const InputParam* p = r.Find(name);
  if (!p) return out;
  const InputValue* v = r.ValuesOf(*p);
  for (int i = 0; i < p->valueCount; ++i)
    for (int k = 0; k < std::max(1, v[i].repeat); ++k)
      out.push_back(v[i].kind == ValueKind::String ? r.StringOf(v[i]) : std::string(r.Text(v[i])));
  return out;
}

}  // namespace

FireInput FireInputFromModel(const InputModel& model) {
  FireInput in;
  in.tEnd = model.TEnd();
  for (const InputRecord* r : model.OfGroup("MESH")) {
    FireMesh mesh;
    std::vector<double> ijk;
    if (r->Numbers("IJK", ijk) && ijk.size() >= 3)
      for (int a = 0; a < 3; ++a) mesh.ijk[a] = std::max(1, int(ijk[std::size_t(a)]));
    if (!SixNumbers(*r, "XB", mesh.xb)) continue;
    in.meshes.push_back(mesh);
  }
  for (const InputRecord* r : model.OfGroup("SURF")) {
    FireSurface s;
    s.id = r->Id();
    s.line = r->firstLine;
    if (auto v = r->Number("HRRPUA")) {
      s.hasHrrpua = true;
      s.hrrpua = *v;
    }
    if (auto v = r->Number("MLRPUA")) {
      s.hasMlrpua = true;
      s.mlrpua = *v;
    }
    if (auto v = r->Number("TAU_Q")) {
      s.hasTauQ = true;
      s.tauQ = *v;
    }
    if (auto v = r->String("RAMP_Q")) s.rampQ = *v;
    in.surfaces.push_back(std::move(s));
  }
  // A ramp is every &RAMP line of its ID, in file order.
  for (const InputRecord* r : model.OfGroup("RAMP")) {
    const std::string id = r->Id();
    auto it = std::find_if(in.ramps.begin(), in.ramps.end(), [&](const FireRamp& f) { return f.id == id; });
    if (it == in.ramps.end()) {
      in.ramps.push_back(FireRamp{id, {}, {}});
      it = in.ramps.end() - 1;
    }
    auto t = r->Number("T"), f = r->Number("F");
    if (t && f) it->points.push_back({*t, *f});
    if (auto d = r->String("DEVC_ID")) it->deviceId = *d;
    if (auto c = r->String("CTRL_ID")) it->deviceId = *c;
  }
  for (const InputRecord* r : model.OfGroup("VENT")) {
    FirePatch p;
    p.isVent = true;
    p.line = r->firstLine;
    if (!SixNumbers(*r, "XB", p.xb)) continue;  // PBX= and MB= vents lie on mesh sides
    auto surf = r->String("SURF_ID");
    if (!surf) continue;
    p.surf.fill(*surf);
    in.patches.push_back(std::move(p));
  }
  for (const InputRecord* r : model.OfGroup("OBST")) {
    FirePatch p;
    p.line = r->firstLine;
    if (!SixNumbers(*r, "XB", p.xb)) continue;
    // SURF_ID for every face, SURF_IDS for top, sides and bottom, SURF_ID6 face by face
    // (x-, x+, y-, y+, z-, z+); the later, finer ones win.
    if (auto s = r->String("SURF_ID")) p.surf.fill(*s);
    std::vector<std::string> ids = Strings(*r, "SURF_IDS");
    if (ids.size() >= 3) {
      p.surf[5] = ids[0];
      p.surf[0] = p.surf[1] = p.surf[2] = p.surf[3] = ids[1];
      p.surf[4] = ids[2];
    }
    ids = Strings(*r, "SURF_ID6");
    if (ids.size() >= 6)
      for (std::size_t f = 0; f < 6; ++f) p.surf[f] = ids[f];
    in.patches.push_back(std::move(p));
  }
  if (const InputRecord* reac = model.Last("REAC")) {
    if (auto h = reac->Number("HEAT_OF_COMBUSTION")) {
      in.hasHeatOfCombustion = true;
      in.heatOfCombustion = *h;
    }
  }
  return in;
}

DesignedFire DesignedFireOfText(std::string_view text) {
  InputModel model;
  model.ReadText(text);
  return ComputeDesignedFire(FireInputFromModel(model));
}

DesignedFire DesignedFireOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    // UTF-16: the records' names and numbers are ASCII; anything else cannot be taken
    // for them.
    const bool big = at(0) == 0xFE;
    std::string narrow;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      unsigned lo = at(big ? i + 1 : i), hi = at(big ? i : i + 1);
      narrow.push_back(hi == 0 && lo < 0x80 ? char(lo) : '?');
    }
    return DesignedFireOfText(narrow);
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return DesignedFireOfText(std::string_view(bytes).substr(3));
  return DesignedFireOfText(bytes);
}

}  // namespace scenario
