// The heat release a scenario designs before it is run: every burning surface (a &SURF
// with HRRPUA, or MLRPUA with the reaction's heat of combustion) times the area it covers
// on vents and obstruction faces, snapped to the mesh cells as the simulator snaps them,
// times its ramp (a RAMP_Q table, or TAU_Q: tanh growth when positive, t² growth reaching
// full strength at |TAU_Q| when negative), summed over time up to T_END.
//
// The input is plain values so the computation does not depend on how the records were
// read; DesignedFireFromModel (DesignedFireModel.h) fills it from the input model.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace scenario {

struct FireMesh {
  int ijk[3] = {1, 1, 1};
  double xb[6] = {0, 1, 0, 1, 0, 1};
};

struct FireRamp {
  std::string id;
  std::vector<std::array<double, 2>> points;  // T, F in the order given
  std::string deviceId;                       // DEVC_ID or CTRL_ID: the ramp waits on it
};

struct FireSurface {
  std::string id;
  int line = -1;  // where the record is, from 0; -1 when unknown
  bool hasHrrpua = false;
  double hrrpua = 0;  // kW/m²
  bool hasMlrpua = false;
  double mlrpua = 0;  // kg/(m²·s)
  bool hasTauQ = false;
  double tauQ = 1.0;  // s; the simulator's default ramp-up time
  std::string rampQ;
};

// A vent or obstruction, with the surface on each of its six faces in the order
// x-, x+, y-, y+, z-, z+ (a vent has one plane, so every entry names the same surface).
struct FirePatch {
  bool isVent = false;
  int line = -1;
  double xb[6] = {0, 0, 0, 0, 0, 0};
  std::array<std::string, 6> surf;
};

struct FireInput {
  std::vector<FireMesh> meshes;
  std::vector<FireSurface> surfaces;
  std::vector<FireRamp> ramps;
  std::vector<FirePatch> patches;
  bool hasHeatOfCombustion = false;
  double heatOfCombustion = 0;  // kJ/kg
  double tEnd = 1.0;
};

struct SurfaceContribution {
  std::string surfId;
  int line = -1;
  double perArea = 0;  // kW/m² at full strength
  double area = 0;     // m², snapped
  int faces = 0;       // vent planes and obstruction faces that carry it
  double peak = 0;     // kW
  std::string ramp;    // how it grows, for the table ("TAU_Q = -100 s (t²)", "RAMP_Q = FIRE")
};

struct DesignedFire {
  std::vector<double> time;   // s, from 0 to T_END
  std::vector<double> total;  // kW
  std::vector<SurfaceContribution> surfaces;
  double peak = 0;        // kW
  double timeToPeak = 0;  // s, the first time the total reaches its peak
  // What could not be computed, each named (UTF-8): a ramp that waits on a device, a ramp
  // or reaction value that is missing, a burning patch outside every mesh.
  std::vector<std::string> uncomputed;
  bool Empty() const { return surfaces.empty(); }
};

// The ramp's fraction of full strength at time t.
double RampFraction(const FireSurface& surface, const FireRamp* ramp, double t);
// The length of [lo, hi] after snapping both ends to the mesh's grid along an axis.
double SnappedLength(const FireMesh& mesh, int axis, double lo, double hi);

DesignedFire ComputeDesignedFire(const FireInput& input, int samples = 1000);

}  // namespace scenario
