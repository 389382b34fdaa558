// What the editor can tell about FDS 5's input names: which parameters name another group's
// ID, the IDs the simulator defines itself, each group's parameters with their type, shape,
// unit, default and a one-line description, and the output quantities. Code-page text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace scenario::ParamHelp {

// A fixed text written in the source as UTF-8, as the code page's bytes.
std::string CodePage(std::string_view utf8);

// The group whose ID `param` of `group` names; empty when none. Upper-case names.
std::string_view ReferredGroup(std::string_view group, std::string_view param);
std::vector<std::string_view> PredefinedIds(std::string_view group);

struct Entry {
  std::string name;
  std::string summary;      // type and shape, unit, default: "实数(6) m"
  std::string description;  // one line
};
// The parameters of a group, in alphabetical order.
std::vector<Entry> Parameters(std::string_view group);
// "XB  实数(6) m — 长方体的两个对角：x1,x2,y1,y2,z1,z2"; empty when the name is unknown.
std::string Describe(std::string_view group, std::string_view name);
std::string DescribeGroup(std::string_view group);
// The output QUANTITY names.
std::vector<std::string_view> Quantities();

}  // namespace scenario::ParamHelp
