// The simulator's result tables read while a run writes them: the two header rows, rows
// arriving in pieces, a header still being written, a replaced or cut file, device names
// in GBK; and the points a curve hands to the chart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/AppendedText.h"
#include "scenario/CurveThinning.h"
#include "scenario/ResultTable.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using scenario::ResultTable;

namespace {

// One value as the simulator's Fortran edit descriptor ES15.7E3 writes it: fifteen
// characters wide, one digit before the point, seven after, a three-digit exponent.
std::string Es15(double v) {
  int exp = 0;
  double m = v;
  if (v != 0) {
    exp = int(std::floor(std::log10(std::fabs(v))));
    m = v / std::pow(10.0, exp);
    if (std::fabs(m) >= 9.99999995) {
      m /= 10;
      ++exp;
    }
  }
  char digits[40], field[48];
  std::snprintf(digits, sizeof digits, "%.7fE%c%03d", m, exp < 0 ? '-' : '+', std::abs(exp));
  std::snprintf(field, sizeof field, "%15s", digits);
  return field;
}

// A row as the simulator writes it: each value followed by a comma but the last.
std::string Row(const std::vector<double>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + Es15(values[i]);
  return line + "\n";
}

// The head of CHID_hrr.csv for a run without pressure zones.
const char kHrrHead[] =
    "s,kW,kW,kW,kW,kg/s\n"
    "FDS_HRR_Time,HRR,RAD_LOSS,CONV_LOSS,COND_LOSS,BURN_RATE\n";

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

TEST(ResultTable, ValuesAsTheSimulatorWritesThem) {
  struct Case {
    const char* field;
    bool ok;
    double value;
  } cases[] = {
      {" 1.2345670E+002", true, 123.4567}, {"-3.5000000E-001", true, -0.35},
      {"0.0000000E+000", true, 0},          {"-3.5D-01", true, -0.35},
      {"+2.5E+000", true, 2.5},             {"42", true, 42},
      {"", false, 0},                       {"abc", false, 0},
      {"1.0E+00x", false, 0},               {"1.0 2.0", false, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(ResultTable::ParseValue(c.field, v), c.ok) << c.field;
    if (c.ok) {
      EXPECT_NEAR(v, c.value, 1e-9) << c.field;
    }
  }
  double v = 0;
  ASSERT_TRUE(ResultTable::ParseValue("***************", v));
  EXPECT_TRUE(std::isnan(v));
  // The fixtures' writer gives the simulator's fifteen characters, sign place included.
  EXPECT_EQ(Es15(123.4567), " 1.2345670E+002");
  EXPECT_EQ(Es15(-0.35), "-3.5000000E-001");
}

TEST(ResultTable, LinesWaitForTheirEnd) {
  scenario::LineSplitter lines;
  std::vector<std::string> got;
  auto take = [&](std::string_view l) { got.emplace_back(l); };
  lines.Feed("a,b\r", take);
  EXPECT_TRUE(got.empty());
  lines.Feed("\nc,", take);
  lines.Feed("d\n\ne", take);
  EXPECT_EQ(got, (std::vector<std::string>{"a,b", "c,d", ""}));
  EXPECT_EQ(lines.Pending(), "e");
}

TEST(ResultTable, GrowingFileWithAHeaderAndARowInPieces) {
  TempDir dir("csv");
  const std::string path = dir.path + "/job_hrr.csv";
  ResultTable table(path);
  EXPECT_EQ(table.Poll().rowsAdded, 0u);
  EXPECT_FALSE(table.Exists());

  // The header still being written: no columns yet.
  Append(path, "s,kW,kW,kW,kW,kg/s\nFDS_HRR_Time,HRR,RAD");
  auto u = table.Poll();
  EXPECT_TRUE(table.Exists());
  EXPECT_FALSE(table.HasHeader());
  EXPECT_FALSE(u.headerChanged);

  Append(path, "_LOSS,CONV_LOSS,COND_LOSS,BURN_RATE\n" + Row({0, 0, 0, 0, 0, 0}));
  u = table.Poll();
  ASSERT_TRUE(table.HasHeader());
  EXPECT_TRUE(u.headerChanged);
  EXPECT_EQ(u.rowsAdded, 1u);
  ASSERT_EQ(table.Columns().size(), 6u);
  EXPECT_EQ(table.Columns()[1].name, "HRR");
  EXPECT_EQ(table.Columns()[1].unit, "kW");
  EXPECT_EQ(table.Columns()[2].name, "RAD_LOSS");
  EXPECT_EQ(table.Columns()[5].unit, "kg/s");

  // Half a row: it waits for its line end.
  std::string row = Row({1.5, 250.25, -80, -20, -1, 0.011});
  Append(path, row.substr(0, 20));
  EXPECT_EQ(table.Poll().rowsAdded, 0u);
  EXPECT_EQ(table.Rows(), 1u);
  Append(path, row.substr(20) + Row({3, 500, -160, -40, -2, 0.022}));
  u = table.Poll();
  EXPECT_FALSE(u.headerChanged);
  EXPECT_EQ(u.rowsAdded, 2u);
  ASSERT_EQ(table.Rows(), 3u);
  EXPECT_DOUBLE_EQ(table.Columns()[0].values[1], 1.5);
  EXPECT_DOUBLE_EQ(table.Columns()[1].values[1], 250.25);
  EXPECT_DOUBLE_EQ(table.Columns()[5].values[2], 0.022);

  // A row that is not numbers is left out and counted; the next one is read.
  Append(path, "garbage,,\n" + Row({4, 1, 2, 3, 4, 5}));
  table.Poll();
  EXPECT_EQ(table.Rows(), 4u);
  EXPECT_EQ(table.BadRows(), 1u);
}

TEST(ResultTable, ReplacedOrCutFileIsReadAgainFromItsStart) {
  TempDir dir("csv");
  const std::string path = dir.path + "/job_devc.csv";
  Append(path, "s,C,C\nFDS Time,\"TC1\",\"TC2\"\n" + Row({0, 20, 20}) + Row({1, 25, 21}));
  ResultTable table(path);
  table.Poll();
  ASSERT_EQ(table.Rows(), 2u);
  EXPECT_EQ(table.Columns()[1].name, "TC1");
  const unsigned generation = table.Generation();

  // A new run replaces the file (a new inode) with other devices.
  {
    const std::string next = dir.path + "/next.csv";
    Append(next, "s,kW/m2\nFDS Time,\"FLUX\"\n" + Row({0, 0.5}));
    fs::rename(next, path);
  }
  auto u = table.Poll();
  EXPECT_TRUE(u.restarted);
  EXPECT_TRUE(u.headerChanged);
  EXPECT_GT(table.Generation(), generation);
  ASSERT_EQ(table.Columns().size(), 2u);
  EXPECT_EQ(table.Columns()[1].name, "FLUX");
  EXPECT_EQ(table.Rows(), 1u);

  // Cut to nothing in place and written again: the head row is read anew.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "s,C\nFDS Time,\"T\"\n";
  u = table.Poll();
  EXPECT_TRUE(u.restarted);
  EXPECT_EQ(table.Columns()[1].name, "T");
  EXPECT_EQ(table.Rows(), 0u);
}

TEST(ResultTable, GbkDeviceNamesAndChineseAxisTitles) {
  TempDir dir("csv");
  const std::string path = dir.path + "/job_devc.csv";
  // "温度1" and "烟感" in GBK.
  Append(path, "s,C,%/m\nFDS Time,\"\xCE\xC2\xB6\xC8" "1\",\"\xD1\xCC\xB8\xD0\"\n" + Row({0, 20, 0}));
  ResultTable table(path);
  table.Poll();
  ASSERT_EQ(table.Columns().size(), 3u);
  EXPECT_EQ(scenario::ResultTextToUtf8(table.Columns()[1].name), "温度1");
  EXPECT_EQ(scenario::ResultTextToUtf8(table.Columns()[2].name), "烟感");
  EXPECT_EQ(scenario::ResultTextToUtf8("温度"), "温度");  // UTF-8 stays

  struct Case {
    const char* unit;
    const char* title;
  } cases[] = {{"kW", "热释放速率 kW"}, {"C", "温度 °C"}, {"kg/s", "质量流率 kg/s"},
               {"kW/m2", "热通量 kW/m²"}, {"furlong", "furlong"}, {"", "数值"}};
  for (const Case& c : cases) EXPECT_EQ(scenario::AxisTitle(c.unit), c.title) << c.unit;
}

TEST(ResultTable, ALargeFileComesInBoundedPieces) {
  TempDir dir("csv");
  const std::string path = dir.path + "/job_hrr.csv";
  std::string text = kHrrHead;
  for (int i = 0; i < 2000; ++i) text += Row({i * 0.5, double(i), 0, 0, 0, 0});
  Append(path, text);
  ResultTable table(path);
  int polls = 0;
  do {
    table.Poll(4096);
    ++polls;
    EXPECT_LE(table.Rows() * 96, std::size_t(polls) * 4096 + 96);
  } while (table.MoreToRead());
  EXPECT_GT(polls, int(text.size() / 4096) - 1);
  ASSERT_EQ(table.Rows(), 2000u);
  EXPECT_DOUBLE_EQ(table.Columns()[1].values[1999], 1999);
}

TEST(ResultTable, TablesOfAJobInTheirOrder) {
  TempDir dir("csv");
  for (const char* name : {"job_devc.csv", "job_mass.csv", "job_hrr.csv", "job_prof_01.csv",
                           "job_state.csv", "job_ctrl.csv", "other_hrr.csv", "job.out"})
    Append(dir.path + "/" + name, "s\nT\n");
  auto paths = scenario::ResultTablePaths(dir.path, "job");
  std::vector<std::string> names;
  for (const std::string& p : paths) names.push_back(fs::path(p).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"job_hrr.csv", "job_devc.csv", "job_ctrl.csv",
                                             "job_mass.csv"}));
}

// Thinned to pixels: a spike inside one pixel column survives, the count is bounded by
// the width, and only the visible stretch (plus one point either side) is handed over.
TEST(CurveThinning, KeepsExtremesPerPixelAndBoundsTheCount) {
  const std::size_t n = 100000;
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = double(i);
    y[i] = std::sin(i * 0.001);
  }
  y[54321] = 50;   // a spike
  y[77777] = -50;  // and a dip
  auto pts = scenario::ThinToPixels(x.data(), y.data(), n, 0, double(n), 500);
  EXPECT_LE(pts.size(), 4u * 500 + 2);
  double hi = -1e9, lo = 1e9;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    hi = std::max(hi, pts[i].y);
    lo = std::min(lo, pts[i].y);
    if (i) {
      EXPECT_LT(pts[i - 1].x, pts[i].x);
    }
  }
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(lo, -50);
  EXPECT_EQ(pts.front().x, 0);
  EXPECT_EQ(pts.back().x, double(n - 1));

  // Zoomed in: few points, all kept, one beyond each edge.
  pts = scenario::ThinToPixels(x.data(), y.data(), n, 1000, 1100, 500);
  ASSERT_EQ(pts.size(), 103u);
  EXPECT_EQ(pts.front().x, 999);
  EXPECT_EQ(pts.back().x, 1101);

  // Gaps (not-a-number) are left out.
  std::vector<double> gx = {0, 1, 2}, gy = {1, NAN, 3};
  EXPECT_EQ(scenario::ThinToPixels(gx.data(), gy.data(), 3, 0, 2, 100).size(), 2u);
}

}  // namespace
