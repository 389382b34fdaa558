// The heat release the input designs: a burner's t² growth and its ramp, an obstruction
// face snapped to the grid, surfaces summed, and the values that cannot be known before
// the run named rather than guessed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenario/DesignedFire.h"
#include "scenario/DesignedFireModel.h"

using namespace scenario;

namespace {

// A 10 m cube in 0.1 m cells, T_END 200 s.
FireInput Room() {
  FireInput in;
  FireMesh m;
  m.ijk[0] = m.ijk[1] = m.ijk[2] = 100;
  double xb[6] = {0, 10, 0, 10, 0, 10};
  std::copy(std::begin(xb), std::end(xb), m.xb);
  in.meshes.push_back(m);
  in.tEnd = 200;
  return in;
}

FirePatch Vent(double x0, double x1, double y0, double y1, double z, const std::string& surf) {
  FirePatch p;
  p.isVent = true;
  double xb[6] = {x0, x1, y0, y1, z, z};
  std::copy(std::begin(xb), std::end(xb), p.xb);
  p.surf.fill(surf);
  return p;
}

FireSurface Burner(const std::string& id, double hrrpua, double tau) {
  FireSurface s;
  s.id = id;
  s.hasHrrpua = true;
  s.hrrpua = hrrpua;
  s.hasTauQ = true;
  s.tauQ = tau;
  return s;
}

double At(const DesignedFire& f, double t) {
  for (std::size_t i = 0; i < f.time.size(); ++i)
    if (std::abs(f.time[i] - t) < 1e-9) return f.total[i];
  ADD_FAILURE() << "no sample at " << t;
  return -1;
}

TEST(DesignedFire, BurnerWithTSquaredGrowthAndWithItsRamp) {
  // 1 m² at 500 kW/m², TAU_Q = -100: 500 kW reached at 100 s, a quarter of it at 50 s.
  FireInput in = Room();
  in.surfaces.push_back(Burner("FIRE", 500, -100));
  in.patches.push_back(Vent(4.5, 5.5, 4.5, 5.5, 0, "FIRE"));
  DesignedFire f = ComputeDesignedFire(in);
  EXPECT_TRUE(f.uncomputed.empty());
  EXPECT_NEAR(f.peak, 500, 1e-9);
  EXPECT_NEAR(f.timeToPeak, 100, 1e-9);
  EXPECT_NEAR(At(f, 50), 125, 1e-9);
  EXPECT_NEAR(At(f, 200), 500, 1e-9);
  ASSERT_EQ(f.surfaces.size(), 1u);
  EXPECT_NEAR(f.surfaces[0].area, 1.0, 1e-12);
  EXPECT_EQ(f.surfaces[0].faces, 1);

  // The same growth as a RAMP_Q table.
  in.surfaces[0].rampQ = "GROW";
  FireRamp r;
  r.id = "GROW";
  r.points = {{0, 0}, {25, 0.0625}, {50, 0.25}, {75, 0.5625}, {100, 1}, {300, 1}};
  in.ramps.push_back(r);
  f = ComputeDesignedFire(in);
  EXPECT_NEAR(f.peak, 500, 1e-9);
  EXPECT_NEAR(f.timeToPeak, 100, 1e-9);
  EXPECT_NEAR(At(f, 50), 125, 1e-9);
  EXPECT_EQ(f.surfaces[0].ramp, "RAMP_Q = GROW");

  // A positive TAU_Q grows like tanh and only nears its top.
  in.surfaces[0].rampQ.clear();
  in.surfaces[0].tauQ = 10;
  f = ComputeDesignedFire(in);
  EXPECT_NEAR(At(f, 10), 500 * std::tanh(1.0), 1e-9);
  EXPECT_GT(f.timeToPeak, 60);
}

TEST(DesignedFire, ObstructionFacesSnappedToTheGrid) {
  FireInput in = Room();
  FireSurface s = Burner("SOFA", 1000, 0);  // at full strength from the start
  in.surfaces.push_back(s);
  FirePatch ob;
  // x 0.52..1.47 snaps to 0.5..1.5, z 0..0.33 to 0..0.3.
  double xb[6] = {0.52, 1.47, 0.5, 1.5, 0, 0.33};
  std::copy(std::begin(xb), std::end(xb), ob.xb);
  ob.surf = {"INERT", "INERT", "INERT", "INERT", "INERT", "SOFA"};  // burning top only
  in.patches.push_back(ob);
  DesignedFire f = ComputeDesignedFire(in);
  ASSERT_EQ(f.surfaces.size(), 1u);
  EXPECT_NEAR(f.surfaces[0].area, 1.0, 1e-9);
  EXPECT_NEAR(f.peak, 1000, 1e-6);

  // Burning all over: four sides of 1 m × 0.3 m and the top; the bottom lies on the
  // mesh floor and faces no gas.
  in.patches[0].surf.fill("SOFA");
  f = ComputeDesignedFire(in);
  EXPECT_EQ(f.surfaces[0].faces, 5);
  EXPECT_NEAR(f.surfaces[0].area, 1.0 + 4 * 0.3, 1e-9);
  EXPECT_NEAR(SnappedLength(in.meshes[0], 0, 0.52, 1.47), 1.0, 1e-12);
  EXPECT_NEAR(SnappedLength(in.meshes[0], 2, -5, 0.33), 0.3, 1e-12);  // clipped to the mesh
}

TEST(DesignedFire, TwoSurfacesSummed) {
  FireInput in = Room();
  in.surfaces.push_back(Burner("A", 500, -100));
  in.surfaces.push_back(Burner("B", 200, -50));
  in.patches.push_back(Vent(1, 2, 1, 2, 0, "A"));      // 1 m²
  in.patches.push_back(Vent(5, 5.5, 5, 6, 0, "B"));    // 0.5 m²
  in.patches.push_back(Vent(7, 7.5, 7, 8, 0, "B"));    // another 0.5 m²
  DesignedFire f = ComputeDesignedFire(in);
  ASSERT_EQ(f.surfaces.size(), 2u);
  EXPECT_NEAR(f.surfaces[1].area, 1.0, 1e-9);
  EXPECT_EQ(f.surfaces[1].faces, 2);
  EXPECT_NEAR(f.surfaces[0].peak, 500, 1e-9);
  EXPECT_NEAR(f.surfaces[1].peak, 200, 1e-9);
  EXPECT_NEAR(f.peak, 700, 1e-9);
  EXPECT_NEAR(f.timeToPeak, 100, 1e-9);
  EXPECT_NEAR(At(f, 50), 125 + 200, 1e-9);
}

TEST(DesignedFire, WhatCannotBeKnownIsNamed) {
  FireInput in = Room();
  FireSurface triggered = Burner("SPRINKLED", 300, 0);
  triggered.rampQ = "AFTER_ALARM";
  FireRamp r;
  r.id = "AFTER_ALARM";
  r.points = {{0, 0}, {10, 1}};
  r.deviceId = "SMOKE_1";
  in.ramps.push_back(r);
  FireSurface pool;
  pool.id = "POOL";
  pool.hasMlrpua = true;
  pool.mlrpua = 0.02;
  FireSurface lost = Burner("LOST", 100, 0);
  lost.rampQ = "NOWHERE";
  in.surfaces = {triggered, pool, lost, Burner("OK", 100, 0)};
  in.patches.push_back(Vent(1, 2, 1, 2, 0, "SPRINKLED"));
  in.patches.push_back(Vent(3, 4, 1, 2, 0, "POOL"));
  in.patches.push_back(Vent(5, 6, 1, 2, 0, "OK"));
  in.patches.push_back(Vent(20, 21, 1, 2, 0, "OK"));  // outside every mesh
  DesignedFire f = ComputeDesignedFire(in);
  ASSERT_EQ(f.uncomputed.size(), 4u);
  EXPECT_NE(f.uncomputed[0].find("SMOKE_1"), std::string::npos) << f.uncomputed[0];
  EXPECT_NE(f.uncomputed[1].find("HEAT_OF_COMBUSTION"), std::string::npos) << f.uncomputed[1];
  EXPECT_NE(f.uncomputed[2].find("NOWHERE"), std::string::npos) << f.uncomputed[2];
  EXPECT_NE(f.uncomputed[3].find("不在任何网格"), std::string::npos) << f.uncomputed[3];
  // Only what is known is summed.
  EXPECT_NEAR(f.peak, 100, 1e-9);

  // With the heat of combustion the pool burns: 0.02 kg/(m²·s) × 40000 kJ/kg × 1 m².
  in.hasHeatOfCombustion = true;
  in.heatOfCombustion = 40000;
  f = ComputeDesignedFire(in);
  EXPECT_EQ(f.uncomputed.size(), 3u);
  EXPECT_NEAR(f.peak, 100 + 800, 1e-9);
}

}  // namespace

namespace {

// The same computation from a scenario's text as the input model reads it: ramps made of
// several &RAMP lines, SURF_IDS and SURF_ID6 faces, the reaction's heat of combustion.
TEST(DesignedFire, FromTheScenarioText) {
  const char* text =
      "&HEAD CHID='room' /\n"
      "&TIME T_END=200. /\n"
      "&MESH IJK=20,20,10, XB=0.0,2.0,0.0,2.0,0.0,1.0 /\n"
      "&REAC FUEL='PROPANE', HEAT_OF_COMBUSTION=40000. /\n"
      "&SURF ID='BURNER', HRRPUA=500., RAMP_Q='GROW' /\n"
      "&RAMP ID='GROW', T=0.0, F=0.0 /\n"
      "&RAMP ID='GROW', T=100.0, F=1.0 /\n"
      "&SURF ID='POOL', MLRPUA=0.01, TAU_Q=-50. /\n"
      "&SURF ID='CRIB', HRRPUA=100. /\n"
      "&VENT XB=0.5,1.5,0.5,1.5,0.0,0.0, SURF_ID='BURNER' /  1 m2\n"
      "&OBST XB=1.52,1.98,0.2,0.6,0.0,0.2, SURF_IDS='POOL','INERT','INERT' /  top 0.5 x 0.4\n"
      "&OBST XB=0.1,0.3,1.0,1.5,0.0,0.5, SURF_ID6='CRIB','INERT','INERT','INERT','INERT','INERT' /\n";
  DesignedFire f = DesignedFireOfText(text);
  EXPECT_TRUE(f.uncomputed.empty()) << (f.uncomputed.empty() ? "" : f.uncomputed[0]);
  ASSERT_EQ(f.surfaces.size(), 3u);
  EXPECT_NEAR(f.surfaces[0].area, 1.0, 1e-9);         // BURNER on the vent
  EXPECT_NEAR(f.surfaces[1].area, 0.5 * 0.4, 1e-9);   // POOL on the obstruction's top
  EXPECT_NEAR(f.surfaces[1].perArea, 400, 1e-9);      // 0.01 kg/(m²·s) × 40000 kJ/kg
  EXPECT_NEAR(f.surfaces[2].area, 0.5 * 0.5, 1e-9);   // CRIB on its x- face
  EXPECT_NEAR(At(f, 50), 250 + 80 + 25, 1e-9);
  EXPECT_NEAR(f.peak, 500 + 80 + 25, 1e-9);
  EXPECT_NEAR(f.timeToPeak, 100, 1e-9);
  EXPECT_EQ(f.time.back(), 200);
}

}  // namespace
