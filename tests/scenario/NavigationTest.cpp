// Definitions, references, renaming refusals, the outline, hover texts and what the
// completion list offers, read from small scenarios through the input model.
#include <gtest/gtest.h>

#include <cstring>

#include "scenario/Navigation.h"

using namespace scenario;

namespace {

const char kScenario[] =
    "&HEAD CHID='room' /\n"                                         // 0
    "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n"                         // 1
    "&SURF ID='FIRE', HRRPUA=500., RAMP_Q=\"grow\" /\n"             // 2
    "&RAMP ID='grow', T=0, F=0 /\n"                                  // 3
    "&RAMP ID='grow', T=60, F=1 /\n"                                 // 4
    "&OBST XB=0,1,0,1,0,0.1, SURF_ID='FIRE' /\n"                     // 5
    "&OBST XB=0,1,0,1,0,0.1,\n"                                      // 6
    "      SURF_IDS='FIRE','INERT',\"FIRE\" /\n"                     // 7
    "&OBST XB=0,1,0,1,0,0.1, SURF_ID6='INERT','FIRE','A','B','C','D' /\n"  // 8
    "&VENT XB=0,0,0,1,0,1, SURF_ID='OPEN' /\n";                      // 9

InputModel Model(const char* text = kScenario) {
  InputModel m;
  m.ReadText(text);
  return m;
}

}  // namespace

TEST(Navigation, IdUnderPositionNamesItsGroup) {
  InputModel m = Model();
  // Anywhere from the opening quote to the closing one of SURF_ID='FIRE' on line 5.
  const int quote = int(std::string_view("&OBST XB=0,1,0,1,0,0.1, SURF_ID=").size());
  for (int col : {quote, quote + 2, quote + 5}) {
    auto at = IdAtPosition(m, 5, col);
    ASSERT_TRUE(at) << col;
    EXPECT_EQ(at->group, "SURF");
    EXPECT_EQ(at->id, "FIRE");
    EXPECT_FALSE(at->place.definition);
  }
  EXPECT_FALSE(IdAtPosition(m, 5, 2));  // the group name
  auto def = IdAtPosition(m, 2, 10);     // ID='FIRE' of the SURF itself
  ASSERT_TRUE(def);
  EXPECT_TRUE(def->place.definition);
  auto ramp = IdAtPosition(m, 2, int(std::string_view(kScenario).find("grow")) -
                                    int(std::string_view(kScenario).find("&SURF")));
  ASSERT_TRUE(ramp);
  EXPECT_EQ(ramp->group, "RAMP");
  EXPECT_EQ(ramp->id, "grow");
  EXPECT_EQ(Definition(m, "RAMP", "grow")->firstLine, 3);
  EXPECT_EQ(Definition(m, "SURF", "FIRE")->firstLine, 2);
}

TEST(Navigation, ReferencesCoverEveryArrayPositionAndMultiLineRecord) {
  InputModel m = Model();
  auto refs = References(m, "SURF", "FIRE");
  std::vector<std::pair<int, int>> places;
  for (const IdPlace& p : refs) places.emplace_back(p.line, p.column);
  ASSERT_EQ(refs.size(), 5u);
  EXPECT_TRUE(refs[0].definition);
  EXPECT_EQ(refs[0].line, 2);
  EXPECT_EQ(refs[1].line, 5);
  EXPECT_EQ(refs[2].line, 7);  // SURF_IDS first value, on the record's second line
  EXPECT_EQ(refs[3].line, 7);  // its third value, in double quotes
  EXPECT_EQ(refs[3].quote, '"');
  EXPECT_EQ(refs[4].line, 8);  // SURF_ID6 second position
  std::string_view line7 = "      SURF_IDS='FIRE','INERT',\"FIRE\" /";
  EXPECT_EQ(refs[2].column, int(line7.find("FIRE")));
  EXPECT_EQ(refs[3].column, int(line7.rfind("FIRE")));
  EXPECT_EQ(refs[2].length, 4);
  // A RAMP whose lines share an ID: both lines are definitions.
  auto ramp = References(m, "RAMP", "grow");
  ASSERT_EQ(ramp.size(), 3u);
  EXPECT_TRUE(ramp[0].definition && ramp[1].definition);
  EXPECT_FALSE(ramp[2].definition);
}

TEST(Navigation, RenameRefusals) {
  InputModel m = Model("&SURF ID='A' /\n&SURF ID='B' /\n&OBST XB=0,1,0,1,0,1, SURF_ID='A' /\n");
  struct Case {
    const char* newId;
    bool refused;
  } cases[] = {
      {"C", false},
      {"B", true},                                   // another SURF has it
      {"INERT", true},                               // built in
      {"it's", true},                                // a quote inside
      {"a\"b", true},
      {"", true},
      {"A", true},                                   // unchanged
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", false},     // 30 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", true},     // 31
      {"\xC3\xC5\xB4\xB0", false},                   // 门窗 in GBK: two characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(!RenameRefusal(m, "SURF", "A", c.newId).empty(), c.refused) << c.newId;
  EXPECT_FALSE(RenameRefusal(m, "SURF", "INERT", "X").empty());
  // Another group may use the name.
  EXPECT_TRUE(RenameRefusal(m, "MATL", "A", "B").empty());
}

TEST(Navigation, OutlineLabelsById) {
  InputModel m = Model();
  auto outline = Outline(m);
  ASSERT_EQ(outline.size(), 9u);
  EXPECT_EQ(outline[0].group, "HEAD");
  EXPECT_EQ(outline[0].label, "CHID='room'");
  EXPECT_EQ(outline[2].label, "FIRE");
  EXPECT_EQ(outline[6].label, "XB=0,1,0,1,0,0.1, SURF_IDS='FIRE','INERT',\"FIRE\"");
  EXPECT_EQ(outline[6].line, 6);
  EXPECT_EQ(outline[6].lastLine, 7);
}

TEST(Navigation, HoverTexts) {
  InputModel m = Model();
  // On a reference: the defining record's text.
  EXPECT_EQ(HoverText(m, 5, int(std::string_view("&OBST XB=0,1,0,1,0,0.1, SURF_ID='F").size())),
            "&SURF ID='FIRE', HRRPUA=500., RAMP_Q=\"grow\" /");
  // On a built-in ID: that it is built in.
  std::string inert = HoverText(m, 8, int(std::string_view("&OBST XB=0,1,0,1,0,0.1, SURF_ID6='I").size()));
  EXPECT_EQ(inert.substr(0, 7), "'INERT'");
  // On a parameter name: its facts.
  std::string xb = HoverText(m, 1, int(std::string_view("&MESH IJK=10,10,10, X").size()));
  EXPECT_EQ(xb.substr(0, 4), "XB  ");
  EXPECT_NE(xb.find(" m"), std::string::npos);
  // On an undefined reference: said so.
  std::string undefined = HoverText(m, 8, int(std::string("&OBST XB=0,1,0,1,0,0.1, SURF_ID6='INERT','FIRE','A").size()) - 1);
  EXPECT_NE(undefined.find("'A'"), std::string::npos);
  // On a value that is no ID: nothing.
  EXPECT_EQ(HoverText(m, 1, int(std::string_view("&MESH IJK=1").size())), "");
}

TEST(Navigation, CompletionContextInAndOutOfRecords) {
  InputModel m = Model();
  struct Case {
    int line;
    const char* text;
    CompletionContext::Kind kind;
    const char* group;
  } cases[] = {
      {20, "", CompletionContext::Kind::None, ""},
      {20, "&OB", CompletionContext::Kind::None, ""},                  // a group name
      {20, "&OBST XB=0,1,0,1,0,1, SU", CompletionContext::Kind::Parameter, "OBST"},
      {20, "&OBST XB=0,1,0,1,0,1, SURF_ID='", CompletionContext::Kind::Id, "SURF"},
      {20, "&OBST XB=0,1,0,1,0,1, SURF_ID='FI", CompletionContext::Kind::Id, "SURF"},
      {20, "&DEVC XYZ=1,1,1, QUANTITY='TEMP", CompletionContext::Kind::Quantity, "DEVC"},
      {20, "&DEVC XYZ=1,1,1, PROP_ID='", CompletionContext::Kind::Id, "PROP"},
      {20, "&SURF ID='", CompletionContext::Kind::None, ""},           // a new ID: nothing to offer
      {20, "&OBST XB=0,1,0,1,0,1 / SU", CompletionContext::Kind::None, ""},  // comment
      {7, "      SURF_IDS='FIRE','", CompletionContext::Kind::Id, "SURF"},    // second line of a record
  };
  for (const Case& c : cases) {
    auto ctx = CompletionContextAt(m, c.line, c.text, int(std::strlen(c.text)));
    EXPECT_EQ(int(ctx.kind), int(c.kind)) << c.text;
    if (c.kind != CompletionContext::Kind::None) {
      EXPECT_EQ(ctx.group, c.group) << c.text;
    }
  }
  auto ctx = CompletionContextAt(m, 20, "&OBST XB=0,1,0,1,0,1, SURF_ID='FI", 33);
  EXPECT_EQ(ctx.wordStart, 31);
  auto ids = CompletionItems(m, ctx);
  std::vector<std::string> titles;
  for (auto& i : ids) titles.push_back(i.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"FIRE", "INERT", "OPEN", "MIRROR", "INTERPOLATED"}));
  auto params = CompletionItems(m, CompletionContextAt(m, 20, "&OBST ", 6));
  ASSERT_FALSE(params.empty());
  bool hasXb = false;
  for (auto& i : params) hasXb |= i.title == "XB=";
  EXPECT_TRUE(hasXb);
}
