// The 3D view's records read from the input model: what each group gives, and that an edit
// converts only the record it touched.
#include <gtest/gtest.h>

#include <string>

#include "scenario/InputModel.h"
#include "scenario/SceneRecords.h"

using namespace scene;

TEST(SceneRecords, WhatEachGroupGives) {
  scenario::InputModel m;
  m.ReadText(
      "&MESH IJK=20,10,5, XB=0,2,0,1,0,0.5, COLOR='BLUE' /\n"
      "&OBST XB=0.1,0.2, 0.1,0.2, 2*0.1, RGB=10,20,30, TRANSPARENCY=0.5, PERMIT_HOLE=F /\n"
      "&OBST XB=1,2,0,1,0,1, COLOR='INVISIBLE' /\n"
      "&VENT MB='zmax', SURF_ID='OPEN' /\n"
      "&VENT PBX=1.5, SURF_ID='OPEN' /\n"
      "&DEVC XYZ=1,0.5,0.25, QUANTITY='TEMPERATURE' /\n"
      "&SLCF PBZ=0.25, QUANTITY='TEMPERATURE' /\n"
      "&OBST XB=1,2,3 /\n"
      "&obst XB=0,1,0,1,0,1 /\n"
      "&SURF ID='WALL', RGB=1,2,3 /\n");
  std::vector<SceneRecord> r;
  for (const auto& rec : m.Records()) r.push_back(FromInputRecord(rec));
  ASSERT_EQ(10u, r.size());
  EXPECT_EQ(Kind::Mesh, r[0].kind);
  EXPECT_EQ(20, r[0].ijk[0]);
  EXPECT_EQ(0x0000FF, r[0].rgb);
  EXPECT_TRUE(r[1].hasXb);
  EXPECT_EQ(0.1, r[1].xb[5]) << "2*0.1 spelled out";
  EXPECT_EQ(0x0A141E, r[1].rgb);
  EXPECT_EQ(0.5, r[1].transparency);
  EXPECT_FALSE(r[1].permitHole);
  EXPECT_EQ(0, r[2].transparency) << "INVISIBLE";
  EXPECT_EQ(5, r[3].meshBoundary);
  EXPECT_EQ(0, r[4].planeAxis);
  EXPECT_EQ(1.5, r[4].planeAt);
  EXPECT_TRUE(r[5].hasXyz);
  EXPECT_EQ(2, r[6].planeAxis);
  EXPECT_TRUE(r[7].error) << "XB with three numbers";
  EXPECT_EQ(Kind::Other, r[8].kind) << "lower case: the simulator never finds it";
  EXPECT_EQ("WALL", r[9].id);
  EXPECT_EQ(0x010203, r[9].rgb);
}

TEST(SceneRecords, AnEditConvertsOnlyItsRecordAndErrorsComeAndGo) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "&OBST XB=" + std::to_string(i) + ",1,0,1,0,1 /\n";
  scenario::InputModel m;
  m.ReadText(text);
  SceneRecordSource src;
  src.Convert(m);
  EXPECT_EQ(100, src.Converted());
  text.replace(text.find("&OBST XB=50,"), 12, "&OBST XB=50.5,");
  m.ReadText(text);
  const auto& recs = src.Convert(m, {70});
  EXPECT_EQ(1, src.Converted());
  EXPECT_EQ(50.5, recs[50].xb[0]);
  EXPECT_TRUE(recs[70].error);
  // A record inserted before: the rest only move down a line.
  text.insert(0, "&HEAD CHID='x' /\n");
  m.ReadText(text);
  const auto& moved = src.Convert(m);
  EXPECT_EQ(1, src.Converted());
  ASSERT_EQ(101u, moved.size());
  EXPECT_EQ(51, moved[51].firstLine);
  EXPECT_FALSE(moved[71].error) << "the check no longer finds it";
}

TEST(SceneRecords, TheFollowerTellsTheModelOnlyTheChangedLines) {
  std::vector<std::string> lines = {"&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /"};
  for (int i = 0; i < 30; ++i) lines.push_back("&OBST XB=0,0.1,0,0.1,0," + std::to_string(i % 9 + 1) + " /");
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  SceneFollower f;
  f.Follow(int(lines.size()), reader, {}, true);
  EXPECT_EQ(31, f.Converted());
  lines[10] = "&OBST XB=0,0.2,0,0.2,0,0.5,";  // left open over two lines
  lines.insert(lines.begin() + 11, "      COLOR='RED' /");
  const auto& recs = f.Follow(int(lines.size()), reader, {}, false);
  EXPECT_EQ(1, f.Converted());
  ASSERT_EQ(31u, recs.size());
  EXPECT_EQ(0xFF0000, recs[10].rgb);
  EXPECT_EQ(11, recs[10].lastLine);
  EXPECT_EQ(12, recs[11].firstLine);
  // The same as reading the new text whole.
  SceneFollower whole;
  const auto& again = whole.Follow(int(lines.size()), reader, {}, true);
  ASSERT_EQ(again.size(), recs.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_TRUE(again[i].SameShape(recs[i])) << i;
    EXPECT_EQ(again[i].firstLine, recs[i].firstLine) << i;
  }
}
