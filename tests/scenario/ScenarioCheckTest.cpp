/*
 * Runs fire scenario text through the checker and compares the findings it returns with expected
 * codes, severities, places and counts. Most tests append a few lines to a sound two-record file
 * and hand the text to CheckScenarioText; the tests over stored files mostly load a document first
 * and pass it to CheckDocument. Both give the same kind of result: a list of diagnostics, totals
 * by severity and the meshes that were found. Single faults sit in one table run by a
 * parameterised test, while the remaining tests cover findings about a whole file, message
 * wording, input that must stay quiet, and limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "scenario/CinderDoc.h"
#include "scenario/ScenarioCheck.h"

using scenario::CheckScenarioText;
using scenario::Diagnostic;
using scenario::Severity;

namespace {

// Every fixture starts from a file that is sound, so a case shows only its own fault.
const std::string kSound =
    "&HEAD CHID='room' /\n"
    "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n";

std::string Codes(const scenario::CheckResult& r) {
  std::string s;
  for (const Diagnostic& d : r.diagnostics)
    s += std::to_string(d.line + 1) + ":" + std::to_string(d.offset + 1) + " " +
         scenario::SeverityName(d.severity) + " " + d.code + " | " + d.message + "\n";
  return s;
}

struct FaultCase {
  // Also becomes the suffix of the generated test's name, so gtest needs it to be unique in the
  // table and made of letters and digits, without blanks or hyphens.
  const char* name;
  std::string body;  // added after the sound header
  const char* code;
  Severity severity;
  int line;    // 1-based, in the whole fixture
  int column;  // 1-based byte column
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

// Checks the appended fault from every side: its code, its severity and the exact place. Because
// the header draws nothing by itself, a second diagnostic means either a false finding or one
// fault reported twice, and both fail the case.
TEST_P(Faults, EachFixtureReportsItsOneFaultWhereItIs) {
  const FaultCase& c = GetParam();
  auto r = CheckScenarioText(kSound + c.body);
  // Has to be an ASSERT: with an empty list the test must stop here, before element 0 is read.
  ASSERT_EQ(r.diagnostics.size(), 1u) << Codes(r);
  const Diagnostic& d = r.diagnostics[0];
  EXPECT_EQ(d.code, c.code) << Codes(r);
  EXPECT_EQ(d.severity, c.severity) << Codes(r);
  EXPECT_EQ(d.line + 1, c.line) << Codes(r);
  EXPECT_EQ(d.offset + 1, c.column) << Codes(r);
  EXPECT_FALSE(d.message.empty());
}

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A column marks the part at fault: the ampersand for a whole record (1), the name for an unknown
// parameter (15 in UnknownParameter), the opening quote for a missing reference (31 in
// MissingSurface). Columns count bytes, so the two-byte comma after "&OBST XB=0" starts at 11.
// Those literals are split after the hex bytes because a hex escape would otherwise swallow a
// following digit or letter A. Each added mesh avoids side findings: SlowJ puts 14 cells on a
// length of 1.4, which keeps the 0.1 cell of the first mesh, so only the count is reported.
INSTANTIATE_TEST_SUITE_P(
    Check, Faults,
    ::testing::Values(
        FaultCase{"OpenBeforeNextRecord", "&TIME T_END=10.\n&DUMP DT_HRR=1. /\n", "unclosed-record",
                  Severity::Error, 3, 1},
        FaultCase{"OpenAtEnd", "free text\n  &TIME T_END=10.\n", "unclosed-record", Severity::Error,
                  4, 3},
        FaultCase{"UnknownGroup", "&SRUF ID='A' /\n", "unknown-group", Severity::Warning, 3, 1},
        FaultCase{"LowerCaseGroup", "&surf ID='A' /\n", "group-case", Severity::Warning, 3, 1},
        FaultCase{"UnbalancedQuote", "&SURF ID='A /\n", "unbalanced-quote", Severity::Error, 3, 10},
        FaultCase{"ParameterTwice", "&SURF ID='A',\n COLOR='RED', COLOR='BLUE' /\n",
                  "duplicate-parameter", Severity::Warning, 4, 15},
        FaultCase{"UnknownParameter", "&SURF ID='A', HRRPAU=100. /\n", "unknown-parameter",
                  Severity::Error, 3, 15},
        FaultCase{"NameOfAnotherGroup", "&OBST XB=0,1,0,1,0,1, HRRPUA=500. /\n",
                  "unknown-parameter", Severity::Error, 3, 23},
        FaultCase{"SurfaceOnMesh", "&MESH IJK=10,10,10, XB=1,2,0,1,0,1, SURF_ID='X' /\n",
                  "unknown-parameter", Severity::Error, 3, 37},
        FaultCase{"Fds6Default", "&SURF ID='A', DEFAULT=.TRUE. /\n", "fds6-syntax", Severity::Error,
                  3, 15},
        FaultCase{"Fds6HeatTransfer", "&SURF ID='A', HEAT_TRANSFER_COEFFICIENT=10. /\n",
                  "fds6-syntax", Severity::Error, 3, 15},
        FaultCase{"Fds6Group", "&PRES VELOCITY_TOLERANCE=0.1 /\n", "fds6-syntax", Severity::Error,
                  3, 1},
        FaultCase{"Fds6Quantity", "&SLCF PBX=0.5, QUANTITY='PARTICLE FLUX X' /\n", "fds6-syntax",
                  Severity::Error, 3, 25},
        FaultCase{"ObstXbOfFive", "&OBST XB=0,1,0,1,0 /\n", "wrong-value", Severity::Error, 3, 7},
        FaultCase{"ObstXbOfSeven", "&OBST XB=0,1,0,1,0,1,1 /\n", "wrong-value", Severity::Error, 3,
                  7},
        FaultCase{"EndTimeQuoted", "&TIME T_END='10' /\n", "wrong-value", Severity::Error, 3, 13},
        FaultCase{"EndTimeTwice", "&TIME T_END=10,5 /\n", "wrong-value", Severity::Error, 3, 16},
        FaultCase{"WaterYes", "&PART ID='W', WATER=YES /\n", "wrong-value", Severity::Error, 3, 21},
        FaultCase{"LetterO", "&TIME T_END=O.4 /\n", "wrong-value", Severity::Error, 3, 13},
        FaultCase{"IntegerWithPoint", "&DUMP NFRAMES=100. /\n", "wrong-value", Severity::Error, 3, 15},
        FaultCase{"MissingEquals", "&SURF ID='A', HRRPUA 500. /\n", "wrong-value", Severity::Error,
                  3, 15},
        FaultCase{"ValueWithoutName", "&OBST 1 XB=0,1,0,1,0,1 /\n", "wrong-value",
                  Severity::Error, 3, 7},
        FaultCase{"FullWidthEquals", "&TIME T_END\xA3\xBD" "10. /\n", "full-width", Severity::Error,
                  3, 12},
        FaultCase{"FullWidthComma", "&OBST XB=0\xA3\xAC" "1,0,1,0,1 /\n", "full-width",
                  Severity::Error, 3, 11},
        FaultCase{"CurlyQuotes", "&SURF ID=\xA1\xAE" "A\xA1\xAF /\n", "full-width", Severity::Error, 3,
                  10},
        FaultCase{"UnknownQuantity",
                  "&DEVC ID='T', XYZ=0.5,0.5,0.5, QUANTITY='TEMPERATUR' /\n", "unknown-quantity",
                  Severity::Error, 3, 41},
        FaultCase{"DeviceWithoutQuantity", "&DEVC ID='D', XYZ=0.5,0.5,0.5 /\n", "devc-quantity",
                  Severity::Error, 3, 1},
        FaultCase{"DeadGroup", "&GRID IBAR=10 /\n", "dead-group", Severity::Error, 3, 1},
        FaultCase{"TabBeforeAmpersand", "\t&OBST XB=0,1,0,1,0,1 /\n", "not-read", Severity::Warning,
                  3, 2},
        FaultCase{"ChidWithBlank", "&HEAD CHID='my room' /\n", "chid-blank", Severity::Warning, 3,
                  12},
        FaultCase{"EndBeforeBegin", "&TIME T_BEGIN=10., T_END=5. /\n", "time-range",
                  Severity::Warning, 3, 1},
        FaultCase{"RampTimeGoesBack", "&RAMP ID='r', T=0., F=0. /\n&RAMP ID='r', T=0., F=1. /\n",
                  "wrong-value", Severity::Error, 4, 15},
        FaultCase{"CylindricalWithTwoMeshes",
                  "&MESH IJK=10,10,10, XB=1,2,0,1,0,1, CYLINDRICAL=.TRUE. /\n", "wrong-value",
                  Severity::Error, 3, 1},
        FaultCase{"SurfaceTwice", "&SURF ID='A' /\n&SURF ID='A' /\n", "duplicate-id",
                  Severity::Error, 4, 10},
        FaultCase{"DeviceTwice", "&DEVC ID='T1', XYZ=0.5,0.5,0.5, QUANTITY='TEMPERATURE' /\n"
                                 "&DEVC ID='T1', XYZ=0.5,0.5,0.9, QUANTITY='TEMPERATURE' /\n",
                  "duplicate-id", Severity::Error, 4, 10},
        FaultCase{"MissingSurface", "&OBST XB=0,1,0,1,0,1, SURF_ID='FIER' /\n",
                  "undefined-reference", Severity::Error, 3, 31},
        FaultCase{"MissingRamp", "&SURF ID='F', HRRPUA=100., RAMP_Q='grow' /\n",
                  "undefined-reference", Severity::Error, 3, 35},
        FaultCase{"MissingMaterialInList",
                  "&MATL ID='A', DENSITY=1. /\n&SURF ID='S', MATL_ID(1:2,1)='A','B' /\n",
                  "undefined-reference", Severity::Error, 4, 34},
        FaultCase{"MissingProperty", "&DEVC ID='D', XYZ=0.5,0.5,0.5, PROP_ID='Smoke' /\n",
                  "undefined-reference", Severity::Error, 3, 40},
        FaultCase{"MissingResidue", "&MATL ID='M', RESIDUE='CHAR' /\n", "undefined-reference",
                  Severity::Error, 3, 23},
        FaultCase{"MissingControlInput", "&CTRL ID='C', FUNCTION_TYPE='ANY', INPUT_ID='X' /\n",
                  "undefined-reference", Severity::Error, 3, 45},
        FaultCase{"MissingSpecies", "&PART ID='P', SPEC_ID='X' /\n", "undefined-reference",
                  Severity::Error, 3, 23},
        FaultCase{"SecondMeshBadIjk", "&MESH IJK=10,10, XB=1,2,0,1,0,1 /\n", "wrong-value",
                  Severity::Error, 3, 7},
        FaultCase{"SecondMeshZeroCells", "&MESH IJK=10,0,10, XB=1,2,0,1,0,1 /\n", "wrong-value",
                  Severity::Error, 3, 7},
        FaultCase{"SecondMeshReversedXb", "&MESH IJK=10,10,10, XB=1,2,1,0,0,1 /\n", "wrong-value",
                  Severity::Error, 3, 21},
        FaultCase{"SecondMeshShortXb", "&MESH IJK=10,10,10, XB=1,2,0,1,0 /\n", "wrong-value",
                  Severity::Error, 3, 21},
        FaultCase{"SlowJ", "&MESH IJK=10,14,10, XB=1,2,0,1.4,0,1 /\n", "slow-cell-count",
                  Severity::Note, 3, 7},
        FaultCase{"LongCells", "&MESH IJK=10,10,10, XB=1,2,0,1,0,3 /\n", "cell-aspect",
                  Severity::Note, 3, 21},
        FaultCase{"OverlappingMeshes", "&MESH IJK=10,10,10, XB=0.5,1.5,0,1,0,1 /\n",
                  "mesh-overlap", Severity::Warning, 3, 1},
        FaultCase{"MisalignedNeighbour", "&MESH IJK=10,15,10, XB=1,2,0,1,0,1 /\n", "mesh-alignment",
                  Severity::Warning, 3, 1},
        FaultCase{"ObstructionOutside", "&OBST XB=5,6,5,6,5,6 /\n", "outside-mesh",
                  Severity::Warning, 3, 7},
        FaultCase{"ThinObstruction", "&OBST XB=0.5,0.52,0,1,0,1 /\n", "thin-obstruction",
                  Severity::Note, 3, 7},
        FaultCase{"RecordAfterTailIsRead", "&TAIL /\n&OBST XB=0,1,0,1,0,1, HRRPUA=1. /\n",
                  "unknown-parameter", Severity::Error, 4, 23}),
    [](const auto& info) { return std::string(info.param.name); });

// These findings concern the file as a whole, so the texts are written out in full instead of
// being added to the sound header, which already has the head and mesh that some cases must lack.
TEST(ScenarioCheck, FileLevelFaults) {
  struct Case {
    std::string text;
    std::vector<std::string> codes;  // in order
  };
  // The empty text fixes the order of the two findings, mesh before head. In the third case the
  // mesh has no XB, yet the period in the CHID is the only thing reported.
  const Case cases[] = {
      {"&HEAD CHID='room' /\n", {"no-mesh"}},
      {"&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n", {"no-head"}},
      {"&HEAD CHID='room.v1' /\n&MESH IJK=10,10,10 /\n", {"chid-period"}},
      {"", {"no-mesh", "no-head"}},
  };
  // Comparing whole vectors checks the number and order of the codes too, so an extra finding
  // fails the case just as a missing one does.
  for (const Case& c : cases) {
    auto r = CheckScenarioText(c.text);
    std::vector<std::string> got;
    for (const Diagnostic& d : r.diagnostics) got.push_back(d.code);
    EXPECT_EQ(got, c.codes) << c.text << Codes(r);
  }
}

TEST(ScenarioCheck, MessagesNameWhatIsWrong) {
  // The missing surface is given in GBK bytes but searched for as this file's own text, so the
  // message must carry the converted name. The mesh has 97 cells, a prime, and the message must
  // offer the nearest counts built from 2, 3 and 5: 96 below and 100 above, since 98 contains a 7
  // and 99 an 11. Its length of 9.7 keeps the cell at 0.1, so no alignment warning joins in.
  auto r = CheckScenarioText(kSound +
                             "&SURF ID='A', HRRPAU=100. /\n"
                             "&OBST XB=0,1,0,1,0,1, SURF_ID='\xB7\xBF\xBC\xE4' /\n"  // 房间
                             "&MESH IJK=10,97,10, XB=1,2,0,9.7,0,1 /\n"
                             "&surf ID='B' /\n");
  ASSERT_EQ(r.diagnostics.size(), 4u) << Codes(r);
  EXPECT_NE(r.diagnostics[0].message.find("是否应为 HRRPUA"), std::string::npos) << Codes(r);
  EXPECT_NE(r.diagnostics[1].message.find("“房间”"), std::string::npos) << Codes(r);
  EXPECT_NE(r.diagnostics[1].message.find("&SURF"), std::string::npos) << Codes(r);
  EXPECT_NE(r.diagnostics[2].message.find("96 或 100"), std::string::npos) << Codes(r);
  EXPECT_NE(r.diagnostics[3].message.find("&SURF"), std::string::npos) << Codes(r);
}

// Cell sizes are shown with the digit that makes them not divide, not as "0.1 and 0.1" or
// "0.05 and 0.1".
TEST(ScenarioCheck, AlignmentMessageShowsWhyTheCellsDoNotDivide) {
  // The first mesh has cells of 0.1. In the first case 1.002 over 10 cells gives 0.1002, which two
  // digits would show as 0.1. In the second, 1.001 over 20 gives 0.05005; rounded to 0.05 it would
  // seem to fit twice into 0.1, although two such cells really measure 0.1001.
  const std::pair<const char*, const char*> cases[] = {
      {"&MESH IJK=10,10,10, XB=1,2,0,1.002,0,1 /\n", "（0.1002 与 0.1）"},
      {"&MESH IJK=10,20,10, XB=1,2,0,1.001,0,1 /\n", "（0.05005 与 0.1）"},
  };
  for (const auto& [mesh, shown] : cases) {
    auto r = CheckScenarioText(kSound + mesh);
    ASSERT_EQ(r.diagnostics.size(), 1u) << Codes(r);
    EXPECT_EQ(r.diagnostics[0].code, "mesh-alignment");
    EXPECT_NE(r.diagnostics[0].message.find(shown), std::string::npos) << Codes(r);
  }
}

// What real files do and must never be flagged.
TEST(ScenarioCheck, RealFileHabitsAreNotFaults) {
  // Each line holds something a stricter checker would report. OPEN and MIRROR are used without a
  // &SURF record, and FIRE and the ramp are used before theirs. &RAMP and &TABL repeat an ID
  // because every record adds a row, unlike a repeated &SURF or &DEVC. MATL_ID appears twice in
  // one record, but with different indexes. In 'it''s / not the end' the doubled quote keeps the
  // string open, so the slash inside does not close the record. A tab may stand before the equals
  // sign.
  const std::string text =
      "Free text between records, even with = and 'quotes and & signs\n" + kSound +
      "&OBST XB=0,1,0,1,0,1, SURF_ID='FIRE' / used before its record\n"
      "&VENT MB='XMIN', SURF_ID='OPEN' /\n"
      "&VENT MB='ZMIN', SURF_ID='MIRROR' /\n"
      "&SURF ID='FIRE', HRRPUA=500., RAMP_Q='fire', COLOR=\"RED\" / ramp defined below\n"
      "&RAMP ID='fire', T=0., F=0. /\n"
      "&RAMP ID='fire', T=60., F=1. /\n"
      "&TABL ID='spray', TABLE_DATA=0,10,0,360,1. /\n"
      "&TABL ID='spray', TABLE_DATA=10,20,0,360,1. /\n"
      "&SURF ID='S2', MATL_ID(1,1)='M', MATL_ID(2,1)='M', THICKNESS=0.1,0.2,\n"
      "      FYI='it''s / not the end' /\n"
      "&MATL ID='M', DENSITY=1. /\n"
      "&SURF ID='VENT', VOLUME_FLOW=1., RAMP_V\t= 'fire', FYI='a/b' /\n"
      "&ZONE LEAK_AREA(0)=0.01 /\n"
      // Later 5.x devices name a lumped species of the mixture-fraction model.
      "&DEVC XYZ=0.5,0.5,0.5, QUANTITY='DENSITY', SPEC_ID='soot', UNITS='mg/m3',\n"
      "      CONVERSION_FACTOR=1.E6, ID='smoke' /\n"
      // The record ends at the first slash; what follows is text, however it looks.
      "&REAC ID='R', C=7., H=16., CO_YIELD=0.008 /\n"
      "      SOOT_YIELD=0.015 /\n"
      "&OBST XB=0,1,0,1,0,1, SURF_ID6(1)='FIRE', SURF_ID6(2)='S2' /\n"
      "&mesh_note lines that start with & but are not records are warned once\n"
      "&TAIL /\n"
      "notes after the tail\n";
  auto r = CheckScenarioText(text);
  // The one finding allowed is for the &mesh_note line. It has no closing slash, but it is
  // reported as an unknown group and not as an unclosed record.
  ASSERT_EQ(r.diagnostics.size(), 1u) << Codes(r);
  EXPECT_EQ(r.diagnostics[0].code, "unknown-group");
}

// Opens in binary mode so that the GBK bytes and line ends arrive as stored. A file that can't be
// opened yields an empty string, which the caller's mesh count then catches.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Errors and warnings must both be zero for these files, while notes are allowed in the loop. The
// single file checked again below must have no notes either.
TEST(ScenarioCheck, ShippedAndPublishedFilesHaveNoErrorOrWarning) {
  const std::string root = SCORCHPAD_SOURCE_DIR;
  for (const char* file : {"/examples/room_fire.fds", "/examples/office_gbk.fds",
                           "/examples/corridor_utf8.fds",
                           "/tests/scenario/data/fds5/Main_Control_Room_No_Purge_v5.fds",
                           "/tests/scenario/data/fds5/Turbine_Building_Location_2_v5.fds"}) {
    // Through the document's own loader, so the UTF-8 file is checked as stored.
    CCinderDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((root + file).c_str())) << file;
    auto r = scenario::CheckDocument(doc);
    EXPECT_EQ(r.errors, 0) << file << "\n" << Codes(r);
    EXPECT_EQ(r.warnings, 0) << file << "\n" << Codes(r);
    EXPECT_FALSE(r.meshes.empty()) << file;
  }
  // This pass goes through the raw text instead of a loaded document, so both entry points are
  // tried on the same file.
  auto r = CheckScenarioText(ReadFile(root + "/tests/scenario/data/fds5/Main_Control_Room_No_Purge_v5.fds"));
  EXPECT_EQ(r.notes, 0) << Codes(r);
  ASSERT_EQ(r.meshes.size(), 1u);
  // This comes to 249,075 cells. The 123 is 3 times 41 and so not a solver-friendly count, yet no
  // note was expected above: a slow count in the first direction is not reported here, while SlowJ
  // in the fault table shows one reported for the second.
  EXPECT_EQ(r.totalCells, 123 * 81 * 25);
}

// Every published FDS 5 input kept in tests/scenario/data/fds5 (see the README there): the
// simulator ran each of them, so an error from us is a false one. The warnings they draw
// are listed with the reason they are true.
TEST(ScenarioCheck, PublishedFds5InputsDrawNoFalseFinding) {
  const std::filesystem::path dir =
      std::filesystem::path(SCORCHPAD_SOURCE_DIR) / "tests/scenario/data/fds5";
  // file -> warning codes it rightly draws, in order
  const std::map<std::string, std::vector<std::string>> expectedWarnings = {
      // The fine fire mesh (dy 0.128) meets the coarse ones (dy 0.256, 0.2556, 0.2559): the
      // ratios are near 2 and 1, not whole, so cells along the shared faces do not line up.
      {"VTT_01_v5.fds", {"mesh-alignment", "mesh-alignment", "mesh-alignment", "mesh-alignment"}},
      {"VTT_02_v5.fds", {"mesh-alignment", "mesh-alignment", "mesh-alignment", "mesh-alignment"}},
      {"VTT_03_v5.fds", {"mesh-alignment", "mesh-alignment", "mesh-alignment", "mesh-alignment"}},
  };
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".fds") files.push_back(e.path());
  // Directory iteration has no defined order; sorting makes failures appear in the same sequence
  // on every machine.
  std::sort(files.begin(), files.end());
  // Guards against the folder going missing, which would make the loop prove nothing.
  ASSERT_GE(files.size(), 20u);
  for (const auto& file : files) {
    // Adds the file name to every failure inside this pass, since the assertions below don't print
    // it themselves.
    SCOPED_TRACE(file.filename().string());
    CCinderDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file.string().c_str()));
    auto r = scenario::CheckDocument(doc);
    EXPECT_EQ(r.errors, 0) << Codes(r);
    std::vector<std::string> warnings;
    // Only warnings are collected. Errors are already required to be zero, and notes are left out
    // because a published file may well draw some.
    for (const Diagnostic& d : r.diagnostics)
      if (d.severity == Severity::Warning) warnings.push_back(d.code);
    auto it = expectedWarnings.find(file.filename().string());
    // A file without an entry in the map must draw no warning at all. For the others the whole
    // list has to match, so a fifth alignment warning in a VTT file fails just as a missing one
    // would.
    EXPECT_EQ(warnings, it == expectedWarnings.end() ? std::vector<std::string>{} : it->second)
        << Codes(r);
    EXPECT_FALSE(r.meshes.empty());
  }
}

// The added mesh has 20 x 30 x 40 = 24,000 cells, and the total includes the 10 x 10 x 10 of the
// first mesh, which makes 25,000.
TEST(ScenarioCheck, CellCountsOfEveryMesh) {
  auto r = CheckScenarioText(kSound + "&MESH IJK=20,30,40, XB=1,2,0,1.5,0,2 /\n");
  ASSERT_EQ(r.meshes.size(), 2u) << Codes(r);
  // Counted from 0: the third line of the text, straight after the two header lines.
  EXPECT_EQ(r.meshes[1].line, 2);
  EXPECT_EQ(r.meshes[1].Cells(), 24000);
  EXPECT_EQ(r.totalCells, 25000);
}

TEST(ScenarioCheck, SolverFriendlyCountsAndColumns) {
  // A count is friendly when it has no prime factor besides 2, 3 and 5: 45 is 3 x 3 x 5 and 240 is
  // 16 x 3 x 5. The edge cases are 1, which passes with no factor at all, and 0, which must be
  // refused.
  for (int n : {1, 2, 8, 10, 12, 30, 45, 64, 81, 96, 100, 125, 240})
    EXPECT_TRUE(scenario::IsSolverFriendlyCount(n)) << n;
  // Each of these but 0 has a larger prime factor: 14 has 7, 121 is 11 x 11, 123 is 3 x 41, and 97
  // and 101 are primes.
  for (int n : {0, 7, 14, 97, 101, 121, 123})
    EXPECT_FALSE(scenario::IsSolverFriendlyCount(n)) << n;
  // "房间 x": a double-byte character is one column; so is a four-byte one.
  EXPECT_EQ(scenario::CharacterColumn("\xB7\xBF\xBC\xE4 x", 5), 4);
  // The offset is a byte index from 0 and the result a column from 1. The four bytes before the x
  // form one character, so x stands in column 2; counted as two double-byte characters they would
  // put it in column 3.
  EXPECT_EQ(scenario::CharacterColumn("\x81\x30\x81\x30x", 4), 2);
  EXPECT_EQ(scenario::CharacterColumn("abc", 0), 1);
}

// The list of diagnostics is capped, but the totals are not, so a caller can show a short list and
// still state the true number of errors.
TEST(ScenarioCheck, ManyUsesOfOneMissingIdStayBounded) {
  std::string text = kSound;
  for (int i = 0; i < 1000; ++i) text += "&OBST XB=0,1,0,1,0,1, SURF_ID='NONE' /\n";
  auto r = CheckScenarioText(text);
  EXPECT_EQ(r.diagnostics.size(), 100u);
  EXPECT_EQ(r.errors, 1000);  // every finding counted, also past those shown
}

}  // namespace
