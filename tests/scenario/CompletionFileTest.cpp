// The completion file and the list's rows: how lines become entries, the order of the
// rows, and the case-blind prefix and title lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenario/CompletionDialog.h"
#include "scenario/FdsInputNames.h"
#include "scenario/FdsKeywords.h"
#include "scenario/ScenarioCheck.h"
#include "support/TempDir.h"

namespace {

using Entries = std::vector<CompletionEntry>;

TEST(CompletionFile, LinesBecomeEntries) {
  // "网格" in GBK: its trail bytes must survive the stripping.
  const std::string mesh = "\xCD\xF8\xB8\xF1";
  const struct {
    std::string text;
    Entries expected;
  } cases[] = {
      {"IJK\tcells\tIJK=10,10,10\n", {{"IJK", "cells", "IJK=10,10,10"}}},
      // Surrounding white space goes (CR of a CR LF line too); the fields keep theirs.
      {"  \t&MESH\t " + mesh + " \tXB=0,1 \r\n", {{"&MESH", " " + mesh + " ", "XB=0,1"}}},
      // Lines of only blanks, and empty ones, are no entries.
      {"   \n\n\t \r\nID\n \n", {{"ID", "", ""}}},
      // One tab: no parameters; further tabs stay in the parameters.
      {"XB\tbox", {{"XB", "box", ""}}},
      {"A\tb\tc\td", {{"A", "b", "c\td"}}},
      {"A\t\tc", {{"A", "", "c"}}},
      // A trailing tab is white space and goes with the stripping.
      {"T_END\tend time\t\n", {{"T_END", "end time", ""}}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseCompletionEntries(c.text), c.expected) << c.text;
}

TEST(CompletionFile, MissingFileGivesNoEntries) {
  TempDir dir;
  bool readable = true;
  EXPECT_TRUE(ReadCompletionFile(dir.path + "/funcs.ini", &readable).empty());
  EXPECT_FALSE(readable);

  std::ofstream(dir.path + "/funcs.ini", std::ios::binary) << "IJK\tc\tp\r\nXB\r\n";
  EXPECT_EQ(ReadCompletionFile(dir.path + "/funcs.ini", &readable),
            (Entries{{"IJK", "c", "p"}, {"XB", "", ""}}));
  EXPECT_TRUE(readable);
}

TEST(CompletionFile, TheProgramsTemplatesAreValidInput) {
  const Entries entries = ReadCompletionFile(SCORCHPAD_SOURCE_DIR "/data/funcs.ini");
  // Every group's template written out as a record, as accepting and the hint give it.
  std::string records;
  int groups = 0;
  for (const CompletionEntry& e : entries) {
    SCOPED_TRACE(e.title);
    EXPECT_FALSE(e.comment.empty());
    ASSERT_FALSE(e.parameters.empty());
    if (e.title[0] == '&') {
      ++groups;
      EXPECT_EQ(e.parameters.back(), '/');  // a whole record
      records += e.title + " " + e.parameters + "\r\n";
    } else {
      EXPECT_TRUE(fds::IsKnownParameter(e.title));
      EXPECT_EQ(e.parameters.rfind(e.title + "=", 0), 0u);
    }
  }
  EXPECT_EQ(groups, fds::kGroupNameCount);
  for (const scenario::Diagnostic& d : scenario::CheckScenarioText(records).diagnostics) {
    // Names of the simulator and well-formed records; references between the templates
    // and the meshes' sizes are for the user to fill in.
    static const char* const kFaults[] = {"unknown-group", "unknown-parameter",
                                          "unbalanced-quote", "unclosed-record",
                                          "duplicate-parameter", "bad-xb", "bad-ijk"};
    for (const char* fault : kFaults)
      EXPECT_NE(d.code, fault) << "line " << d.line + 1 << ": " << d.message;
  }
}

TEST(CompletionList, RowsAscendByTitleAndLookupsIgnoreCase) {
  CCompletionDialog list;  // no window: the rows alone
  list.SetEntries({{"XB", "1", "x"},
                   {"ijk", "2", "lower"},
                   {"&MESH", "3", "m"},
                   {"IJK", "4", "upper"},
                   {"ID", "5", "i"}});
  std::vector<std::string> order;
  for (const CompletionEntry& e : list.Entries()) order.push_back(e.title + e.comment);
  // Letter case does not order; equal titles keep the file's order.
  EXPECT_EQ(order, (std::vector<std::string>{"&MESH3", "ID5", "ijk2", "IJK4", "XB1"}));

  const struct {
    int first;
    const char* prefix;
    int row;
  } finds[] = {
      {-1, "I", 1}, {-1, "ij", 2}, {-1, "IJK", 2}, {3, "ij", 3}, {4, "ij", -1},
      {-1, "&me", 0}, {-1, "", -1}, {-1, "IJKL", -1}, {-1, "Q", -1},
  };
  for (const auto& f : finds)
    EXPECT_EQ(list.FindFirstMatch(f.first, f.prefix), f.row) << f.first << " " << f.prefix;

  EXPECT_EQ(list.GetHintFor("Ijk"), "lower");  // the first of equal titles
  EXPECT_EQ(list.GetHintFor("&mesh"), "m");
  EXPECT_EQ(list.GetHintFor("IJ"), "");  // a prefix is no title

  EXPECT_TRUE(list.SelectFirstMatch(-1, "x"));
  EXPECT_EQ(list.GetSelectionMark(), 4);
  EXPECT_FALSE(list.SelectFirstMatch(-1, "zz"));
  EXPECT_EQ(list.GetSelectionMark(), 4);  // a miss leaves the selection
}

}  // namespace
