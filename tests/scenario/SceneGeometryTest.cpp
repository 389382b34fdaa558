// The 3D view's geometry: holes cut from obstructions, snapping to cells as the simulator
// does, the camera, picking, incremental updates and the drawn pixels from fixed cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenario/SceneCamera.h"
#include "scenario/SceneGeometry.h"
#include "scenario/SceneRaster.h"

using namespace scene;

namespace {

// Takes its numbers in XB order, low and high for each axis in turn, so a box here reads like the
// record it stands for.
Box B(double x0, double x1, double y0, double y1, double z0, double z1) {
  const double xb[6] = {x0, x1, y0, y1, z0, z1};
  return Box::FromXb(xb);
}

// A box that is flat on some axis has volume 0, so thin walls add nothing to a sum.
double Volume(const Box& b) {
  return (b.hi[0] - b.lo[0]) * (b.hi[1] - b.lo[1]) * (b.hi[2] - b.lo[2]);
}

// Two boxes are apart as soon as one axis separates them. Equality counts as apart, so boxes that
// share only a face don't overlap: a wall ending at y 1.2 and a hole starting at 1.2 give false.
bool InteriorsOverlap(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k)
    if (a.hi[k] <= b.lo[k] || b.hi[k] <= a.lo[k]) return false;
  return true;
}

// Builds a one-line record, writing the box's corners back into the alternating low and high order
// of xb. Fields not set here keep their defaults, and tests change them afterwards where they
// matter.
SceneRecord Rec(Kind kind, int line, Box b) {
  SceneRecord r;
  r.kind = kind;
  r.firstLine = r.lastLine = line;
  r.hasXb = true;
  const double xb[6] = {b.lo[0], b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2]};
  std::copy(xb, xb + 6, r.xb);
  return r;
}

SceneRecord Mesh(int line, Box b, int i, int j, int k) {
  SceneRecord r = Rec(Kind::Mesh, line, b);
  r.ijk[0] = i;
  r.ijk[1] = j;
  r.ijk[2] = k;
  return r;
}

}  // namespace

// The count, the volume and the absence of overlaps together show that the pieces fill exactly
// what the hole leaves. For the door, the wall's 4 x 0.2 x 3 = 2.4 loses 1 x 0.2 x 2 = 0.4. The
// hole is deeper than the wall, from y 0.9 to 1.3, but only the 0.2 inside the wall counts.
TEST(SceneHoles, SubtractionTable) {
  const Box wall = B(0, 4, 1, 1.2, 0, 3);
  struct Case {
    const char* what;
    Box obst, hole;
    std::size_t pieces;
    double volume;  // what remains
  };
  const Case cases[] = {
      // A door right through the wall, off the floor: pieces left, right, below and above.
      {"through", wall, B(1, 2, 0.9, 1.3, 0.5, 2.5), 4, 4 * 0.2 * 3 - 1 * 0.2 * 2},
      // A door on the floor: nothing below it.
      {"through at the floor", wall, B(1, 2, 0.9, 1.3, 0, 2), 3, 4 * 0.2 * 3 - 1 * 0.2 * 2},
      // A niche halfway into a block: five pieces around it.
      {"into", B(0, 2, 0, 2, 0, 2), B(0.5, 1.5, -1, 1, 0.5, 1.5), 5, 8 - 1},
      // Beside: the block stays whole.
      {"beside", wall, B(5, 6, 0, 2, 0, 1), 1, 4 * 0.2 * 3},
      // Touching one face only: still whole.
      {"touching", wall, B(1, 2, 1.2, 2, 0, 1), 1, 4 * 0.2 * 3},
      // Swallowing the block: nothing left.
      {"swallowing", B(1, 2, 1, 2, 1, 2), B(0, 3, 0, 3, 0, 3), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Box> got = Subtract(c.obst, c.hole);
    EXPECT_EQ(c.pieces, got.size());
    double v = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      v += Volume(got[i]);
      if (c.pieces > 1) {
        EXPECT_FALSE(InteriorsOverlap(got[i], c.hole));
      }
      // Without this check, two overlapping pieces could make up for a gap elsewhere and still
      // give the right volume.
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(InteriorsOverlap(got[i], got[j]));
    }
    EXPECT_NEAR(c.volume, v, 1e-9);
  }
}

TEST(SceneHoles, AHoleAcrossTwoObstructionsCutsBothAndOnlyThoseThatPermitIt) {
  std::vector<SceneRecord> recs = {
      Mesh(0, B(0, 4, 0, 4, 0, 3), 40, 40, 30),
      Rec(Kind::Obst, 1, B(0, 2, 1, 1.2, 0, 3)),
      Rec(Kind::Obst, 2, B(2, 4, 1, 1.2, 0, 3)),
      Rec(Kind::Obst, 3, B(0, 4, 3, 3.2, 0, 3)),   // elsewhere
      Rec(Kind::Obst, 4, B(0, 4, 0.9, 1.3, 2.8, 3)),  // crossed, but keeps its holes out
      Rec(Kind::Hole, 5, B(1.5, 2.5, 0.8, 1.4, 0, 2)),
  };
  recs[4].permitHole = false;
  // The mesh has cells of 0.1 on every axis and all coordinates of the wall and the hole lie on
  // cell faces, so snapping moves nothing and both modes must give the same pieces.
  for (bool snapped : {false, true}) {
    SCOPED_TRACE(snapped ? "snapped" : "as typed");
    Scene s;
    s.SetSnapped(snapped);
    s.Build(recs);
    // Each half of the wall loses the door's half: two pieces (beside, above) each.
    EXPECT_EQ(2u, s.Objects()[1].boxes.size());
    EXPECT_EQ(2u, s.Objects()[2].boxes.size());
    EXPECT_EQ(1u, s.Objects()[3].boxes.size());
    EXPECT_EQ(1u, s.Objects()[4].boxes.size());
    double v = 0;
    // The hole is centred on the seam at x 2, so each half loses 0.5 x 0.2 x 2 = 0.2 and 2.0 of
    // the original 2.4 remains.
    for (int o : {1, 2})
      for (const Box& b : s.Objects()[std::size_t(o)].boxes) v += Volume(b);
    EXPECT_NEAR(4 * 0.2 * 3 - 1 * 0.2 * 2, v, 1e-9);
  }
}

TEST(SceneSnapping, CoordinatesGoToTheNearestCellFaceWithHalvesAwayFromZero) {
  Grid g;
  g.box = B(0, 1, 0, 1, 0, 1);
  g.n[0] = g.n[1] = g.n[2] = 10;
  // With cells of 0.1, the expected face is x divided by 0.1 and rounded: 0.24 gives 2.4 and face
  // 2, while 0.25 gives 2.5 and goes up to face 3.
  struct Case {
    double x;
    int face;
  } cases[] = {{0.0, 0}, {0.04, 0}, {0.05, 1}, {0.24, 2}, {0.25, 3}, {0.26, 3},
               {0.75, 8}, {0.949, 9}, {1.0, 10}};
  for (const Case& c : cases) EXPECT_EQ(c.face, g.FaceIndex(0, c.x)) << c.x;
  // These two values tell the rounding rules apart: rounding halves to even would give 0 and 2
  // instead.
  EXPECT_EQ(-1, Nint(-0.5));
  EXPECT_EQ(3, Nint(2.5));
}

TEST(SceneSnapping, ObstructionsAndVentsAsTheSimulatorKeepsThem) {
  Grid g;
  g.box = B(0, 1, 0, 1, 0, 1);
  g.n[0] = g.n[1] = g.n[2] = 10;
  // Each end of a box is rounded to a face separately, so position matters as much as thickness.
  // From 0.22 to 0.28 the ends go to faces 2 and 3 and the wall grows to a full cell; from 0.27 to
  // 0.33 both go to face 3 and it becomes flat. One flat axis still leaves a wall, but two leave
  // only a line, and the box is dropped.
  struct Case {
    const char* what;
    Box in;
    bool kept;
    Box out;
  } cases[] = {
      {"a wall thinner than a cell thickens", B(0.22, 0.28, 0, 1, 0, 1), true, B(0.2, 0.3, 0, 1, 0, 1)},
      {"or vanishes into a thin wall", B(0.27, 0.33, 0, 1, 0, 1), true, B(0.3, 0.3, 0, 1, 0, 1)},
      {"a post thin on two axes is dropped", B(0.27, 0.33, 0.41, 0.44, 0, 1), false, {}},
      {"clipped to the mesh", B(-1, 0.5, 0.5, 2, 0.1, 0.2), true, B(0, 0.5, 0.5, 1, 0.1, 0.2)},
      {"within half a cell outside: pulled onto the face", B(-0.04, -0.01, 0, 1, 0, 1), true,
       B(0, 0, 0, 1, 0, 1)},
      {"farther outside: dropped", B(-0.3, -0.2, 0, 1, 0, 1), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box out;
    ASSERT_EQ(c.kept, SnapObstruction(g, c.in, out));
    // For a dropped box only the return value is checked, not what out holds.
    if (!c.kept) continue;
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(c.out.lo[a], out.lo[a], 1e-12);
      EXPECT_NEAR(c.out.hi[a], out.hi[a], 1e-12);
    }
  }
  Box v;
  EXPECT_TRUE(SnapPlane(g, B(0.12, 0.38, 0.5, 0.5, 0.3, 0.61), v));
  // Boxes are compared exactly here, so the expected corners come from FaceAt, because a computed
  // face may differ from a typed decimal in its last bit. The ends 0.12 and 0.38 go to faces 1 and
  // 4, and 0.3 and 0.61 to faces 3 and 6.
  EXPECT_EQ(B(0.1, g.FaceAt(0, 4), 0.5, 0.5, g.FaceAt(2, 3), g.FaceAt(2, 6)), v);
  // Both x ends round to face 1. A plane is already flat on one axis, so losing a second leaves no
  // area to keep.
  EXPECT_FALSE(SnapPlane(g, B(0.12, 0.14, 0.5, 0.5, 0.3, 0.6), v)) << "narrower than a cell";
}

TEST(SceneSnapping, TheSwitchMakesAThinWallVanishOrThicken) {
  std::vector<SceneRecord> recs = {Mesh(0, B(0, 1, 0, 1, 0, 1), 10, 10, 10),
                                   Rec(Kind::Obst, 1, B(0.22, 0.28, 0, 1, 0, 1)),
                                   Rec(Kind::Obst, 2, B(0.5, 0.52, 0.5, 0.52, 0, 1)),
                                   Rec(Kind::Obst, 3, B(0.5, 2.5, 0.2, 0.4, 0.2, 0.4))};
  Scene s;
  s.Build(recs);
  EXPECT_EQ(B(0.22, 0.28, 0, 1, 0, 1), s.Objects()[1].boxes.at(0));
  EXPECT_EQ(1u, s.Objects()[2].boxes.size());
  // Takes effect on the scene already built, without another Build. A dropped obstruction keeps
  // its object with an empty box list, so object indexes still match the record indexes.
  s.SetSnapped(true);
  EXPECT_NEAR(0.3, s.Objects()[1].boxes.at(0).hi[0], 1e-12);
  EXPECT_TRUE(s.Objects()[2].boxes.empty()) << "a thin post vanishes";
  EXPECT_DOUBLE_EQ(1.0, s.Objects()[3].boxes.at(0).hi[0]) << "only the part inside the mesh";
}

TEST(SceneCamera, ZoomKeepsThePointUnderThePointerAndFitShowsEverything) {
  Camera cam;
  const Box bounds = B(-2, 6, 0, 3, 0, 2.5);
  const int w = 640, h = 400;
  for (Preset p : {Preset::Top, Preset::Front, Preset::Side, Preset::Iso}) {
    SetPreset(cam, p);
    Fit(cam, bounds, w, h);
    Projector pr(cam, w, h);
    for (int c = 0; c < 8; ++c) {
      // The three low bits of c choose the low or high end on x, y and z, so the loop visits all
      // eight corners.
      Vec3 v{(c & 1) ? bounds.hi[0] : bounds.lo[0], (c & 2) ? bounds.hi[1] : bounds.lo[1],
             (c & 4) ? bounds.hi[2] : bounds.lo[2]};
      double sx, sy, d;
      ASSERT_TRUE(pr.Project(v, sx, sy, d));
      EXPECT_TRUE(sx >= 0 && sx <= w && sy >= 0 && sy <= h) << int(p) << " corner " << c;
    }
  }
  SetPreset(cam, Preset::Iso);
  Fit(cam, bounds, w, h);
  Projector before(cam, w, h);
  const double px = 500, py = 120;
  Ray r = before.RayAt(px, py);
  // Finds the point under the pointer on the plane that faces the camera at the target's distance.
  // A slanted ray must travel farther to reach that plane, hence the division by the cosine
  // between the ray and the viewing direction.
  Vec3 under = r.origin + r.dir * (cam.distance / Dot(r.dir, before.Forward()));
  ZoomAt(cam, 3, px, py, w, h);
  // The camera has changed, so the point is projected with a new projector; it must land on the
  // same pixel as before the zoom.
  Projector after(cam, w, h);
  double sx, sy, d;
  ASSERT_TRUE(after.Project(under, sx, sy, d));
  EXPECT_NEAR(px, sx, 1e-6);
  EXPECT_NEAR(py, sy, 1e-6);
  EXPECT_LT(cam.distance, before.Eye().z + 1e9);
  // Straight from above, x runs to the right and y up the screen.
  SetPreset(cam, Preset::Top);
  Fit(cam, bounds, w, h);
  Projector top(cam, w, h);
  double ax, ay, bx, by;
  top.Project({0, 0, 0}, ax, ay, d);
  top.Project({1, 1, 0}, bx, by, d);
  EXPECT_GT(bx, ax);
  // Screen y grows downwards, so a point higher up the screen has the smaller value.
  EXPECT_LT(by, ay);
}

TEST(ScenePicking, AClickAtABoxCentrePicksItAndTheNearestOfTwoWins) {
  std::vector<SceneRecord> recs = {
      Mesh(0, B(0, 10, 0, 10, 0, 4), 10, 10, 4),
      Rec(Kind::Obst, 1, B(1, 2, 1, 2, 0, 1)),
      Rec(Kind::Obst, 2, B(4, 5, 6, 7, 0, 1)),  // behind 3 seen from the front
      Rec(Kind::Obst, 3, B(4, 5, 2, 3, 0, 1)),
      Rec(Kind::Vent, 4, B(1.2, 1.8, 1, 1, 0.2, 0.8)),  // on the front face of 1
      Rec(Kind::Slcf, 5, {}),
  };
  // A slice is given by an axis and a position instead of a box: here the plane x = 8.
  recs[5].hasXb = false;
  recs[5].planeAxis = 0;
  recs[5].planeAt = 8;
  Scene s;
  s.Build(recs);
  Camera cam;
  SetPreset(cam, Preset::Front);
  Fit(cam, s.Bounds(), 800, 600);
  Projector pr(cam, 800, 600);
  // Projects a point and casts a ray back through the same pixel, so the answer is whatever the
  // camera sees first there, not necessarily the object the point belongs to.
  auto pickAt = [&](Vec3 p) {
    double sx, sy, d;
    EXPECT_TRUE(pr.Project(p, sx, sy, d));
    return s.PickRay(pr.RayAt(sx, sy)).object;
  };
  EXPECT_EQ(3, pickAt(B(4, 5, 2, 3, 0, 1).Center()));
  EXPECT_EQ(3, pickAt(B(4, 5, 6, 7, 0, 1).Center())) << "the nearer box hides the farther";
  // The vent lies in the same plane as the block's front face, y = 1, so both are hit at the same
  // depth and the vent has to win the tie.
  EXPECT_EQ(4, pickAt({1.5, 1, 0.5})) << "the vent on the face";
  EXPECT_EQ(1, pickAt({1.1, 1, 0.1})) << "the face beside the vent";
  EXPECT_EQ(5, pickAt({8, 5, 3})) << "the slice plane where nothing solid is";
  // From the back the far box is the near one.
  SetPreset(cam, Preset::Front);
  // Adding half a turn to the yaw makes the camera look from the high y side, where box 2 at y 6
  // to 7 stands in front of box 3 at y 2 to 3.
  cam.yaw += 3.14159265358979;
  Projector back(cam, 800, 600);
  double sx, sy, d;
  back.Project(B(4, 5, 6, 7, 0, 1).Center(), sx, sy, d);
  EXPECT_EQ(2, s.PickRay(back.RayAt(sx, sy)).object);
}

TEST(SceneUpdate, AnEditRebuildsOnlyItsRecordAndMeshesOrHolesRebuildAll) {
  std::vector<SceneRecord> recs = {Mesh(0, B(0, 10, 0, 10, 0, 4), 10, 10, 4)};
  for (int i = 0; i < 50; ++i) recs.push_back(Rec(Kind::Obst, 1 + i, B(i * 0.2, i * 0.2 + 0.1, 0, 1, 0, 1)));
  Scene s;
  s.Build(recs);
  // One value typed anew.
  recs[10].xb[5] = 2;
  // Update returns how many objects it rebuilt. Only the height of record 10 has changed, so the
  // answer is 1.
  EXPECT_EQ(1, s.Update(recs));
  EXPECT_EQ(2, s.Objects()[10].boxes[0].hi[2]);
  // A record inserted: the ones after it move down a line and keep their objects.
  SceneRecord extra = Rec(Kind::Obst, 5, B(3, 4, 3, 4, 0, 1));
  recs.insert(recs.begin() + 5, extra);
  // Both line numbers are set from the old firstLine, so each moved record goes down exactly one
  // line and its index equals its line again.
  for (std::size_t i = 6; i < recs.size(); ++i) recs[i].firstLine = recs[i].lastLine = recs[i].firstLine + 1;
  EXPECT_EQ(1, s.Update(recs));
  ASSERT_EQ(recs.size(), s.Objects().size());
  EXPECT_EQ(5, s.ObjectAtLine(5));
  EXPECT_EQ(11, s.ObjectAtLine(11));
  // The block made taller earlier was object 10 and is now 11. Its box must move with it, and its
  // source must give the new record index.
  EXPECT_EQ(2, s.Objects()[11].boxes[0].hi[2]);
  EXPECT_EQ(11, s.Objects()[11].source);
  // A hole touches everything.
  recs.push_back(Rec(Kind::Hole, 99, B(0, 10, 0.4, 0.6, 0, 4)));
  EXPECT_EQ(int(recs.size()), s.Update(recs));
  // The hole runs through every obstruction from y 0.4 to 0.6, leaving one strip on each side of
  // it.
  EXPECT_EQ(2u, s.Objects()[1].boxes.size());
  EXPECT_EQ(-1, s.ObjectAtLine(1000));
}

TEST(SceneRaster, KnownFacesFromFixedCameras) {
  // A room with a red block, a door cut through a grey wall and a blue vent on the floor.
  std::vector<SceneRecord> recs = {Mesh(0, B(0, 6, 0, 4, 0, 3), 30, 20, 15),
                                   Rec(Kind::Obst, 1, B(1, 2, 1, 2, 0, 1)),
                                   Rec(Kind::Obst, 2, B(0, 6, 3, 3.2, 0, 3)),
                                   Rec(Kind::Hole, 3, B(4, 5, 2.9, 3.3, 0, 2)),
                                   Rec(Kind::Vent, 4, B(3, 4, 0.5, 1.5, 0, 0))};
  recs[1].rgb = 0xFF0000;
  recs[2].rgb = 0x808080;
  recs[4].rgb = 0x0000FF;
  Scene s;
  s.Build(recs);
  Raster r;
  r.Resize(320, 240);
  Camera cam;
  // The projector is made anew at each call and follows the camera, but the pixels come from the
  // last Draw. After a camera change the scene must be drawn again before anything is sampled.
  auto pixelAt = [&](Vec3 p) {
    Projector pr(cam, r.Width(), r.Height());
    double sx, sy, d;
    EXPECT_TRUE(pr.Project(p, sx, sy, d));
    return r.Pixel(int(sx), int(sy));
  };
  RenderOptions opt;
  opt.background = 0xFFFFFF;

  SetPreset(cam, Preset::Front);
  Fit(cam, s.Bounds(), r.Width(), r.Height());
  r.Draw(s, cam, opt);
  // FaceLight takes the axis and the side: 1, 0 is the low y face that the front view sees, and 2,
  // 1 the top face used further down.
  EXPECT_EQ(Shade(0xFF0000, FaceLight(1, 0)), pixelAt({1.5, 1, 0.5})) << "the block's front";
  EXPECT_EQ(Shade(0x808080, FaceLight(1, 0)), pixelAt({2.5, 3, 2})) << "the wall's front";
  // The sample lies inside the cut-out, x 4 to 5 and z 0 to 2, with nothing behind it, so the
  // background shows, with the top byte of the pixel filled in.
  EXPECT_EQ(0xFFFFFFFFu, pixelAt({4.5, 3, 1})) << "through the door";

  SetPreset(cam, Preset::Top);
  Fit(cam, s.Bounds(), r.Width(), r.Height());
  r.Draw(s, cam, opt);
  EXPECT_EQ(Shade(0xFF0000, FaceLight(2, 1)), pixelAt({1.5, 1.5, 1})) << "the block's top";
  EXPECT_EQ(Shade(0x0000FF, FaceLight(2, 1)), pixelAt({3.5, 1, 0})) << "the vent";
  // The door ends at z 2, so the wall's top at z 3 remains whole above it.
  EXPECT_EQ(Shade(0x808080, FaceLight(2, 1)), pixelAt({4.5, 3.1, 3})) << "the wall over the door";

  // Highlighted, the block mixes toward the highlight colour; in error, it is red.
  opt.highlight = 1;
  r.Draw(s, cam, opt);
  EXPECT_NE(Shade(0xFF0000, FaceLight(2, 1)), pixelAt({1.5, 1.5, 1}));
  recs[2].error = true;
  // The error flag sits on the record, so the scene must be updated before drawing for it to reach
  // the object.
  s.Update(recs);
  opt.highlight = -1;
  r.Draw(s, cam, opt);
  EXPECT_EQ(Shade(kErrorColor, FaceLight(2, 1)), pixelAt({2.5, 3.1, 3}));
}

TEST(SceneRaster, ABoxAndALineReachingFarBeyondTheScreenStillShow) {
  // Three metres in front of a wall 100 m wide: every corner of the wall lies far off
  // screen, on different sides, and its bottom edge runs thousands of pixels past both
  // edges of the screen.
  std::vector<SceneRecord> recs = {Mesh(0, B(0, 100, 0, 100, 0, 10), 10, 10, 10),
                                   Rec(Kind::Obst, 1, B(0, 100, 50, 51, 0, 10))};
  recs[1].rgb = 0xFF0000;
  Scene s;
  s.Build(recs);
  Raster r;
  r.Resize(320, 240);
  Camera cam;
  SetPreset(cam, Preset::Front);
  // The target lies on the wall's front face, so the camera stands at about y 47 with roughly 50 m
  // of wall on either side.
  cam.target = {50.3, 50, 0.5};
  cam.distance = 3;
  RenderOptions opt;
  r.Draw(s, cam, opt);
  Projector pr(cam, r.Width(), r.Height());
  double sx, sy, d;
  ASSERT_TRUE(pr.Project({50.3, 50, 0.5}, sx, sy, d));
  EXPECT_EQ(Shade(0xFF0000, FaceLight(1, 0)), r.Pixel(int(sx), int(sy))) << "the wall";
  ASSERT_TRUE(pr.Project({50.3, 50, 0}, sx, sy, d));
  // Makes sure the edge falls inside the picture before its pixel is read.
  ASSERT_LT(sy, r.Height() - 1.0);
  // The edge is drawn in the wall's own colour with a fixed light of 0.45 in place of the face's
  // light.
  EXPECT_EQ(Shade(0xFF0000, 0.45), r.Pixel(int(sx), int(sy))) << "its bottom edge";
}
