#include "scenario/Fds5Schema.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace fds5 {

namespace {

#include "scenario/Fds5Schema.inc"

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Case-blind ordering of a table name against a name as typed.
int Compare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool Same(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }

// The tables' names measured once: the check looks names up for every parameter of every
// record, and measuring a C string at each comparison cost more than the search itself.
struct GroupParams {
  std::string_view group;
  std::size_t first, last;  // into kParams
};
struct Index {
  std::vector<std::string_view> groups;      // kGroups
  std::vector<std::string_view> names;       // kParams' names, in table order
  std::vector<GroupParams> byGroup;          // kParams' groups in table order
  std::vector<std::string_view> quantities;  // kQuantities
  std::vector<std::string_view> dead;        // kDeadGroups' groups
};

const Index& TheIndex() {
  static const Index index = [] {
    Index x;
    for (const char* g : kGroups) x.groups.emplace_back(g);
    for (const char* q : kQuantities) x.quantities.emplace_back(q);
    for (const DeadGroup& d : kDeadGroups) x.dead.emplace_back(d.group);
    const std::size_t n = std::size(kParams);
    for (std::size_t i = 0; i < n; ++i) {
      x.names.emplace_back(kParams[i].name);
      const std::string_view g = kParams[i].group;
      if (x.byGroup.empty() || x.byGroup.back().group != g) x.byGroup.push_back({g, i, i});
      x.byGroup.back().last = i + 1;
    }
    return x;
  }();
  return index;
}

}  // namespace

bool IsGroup(std::string_view group) {
  const auto& groups = TheIndex().groups;
  return std::binary_search(groups.begin(), groups.end(), group);
}

std::span<const char* const> Groups() { return kGroups; }

namespace {

// The table's rows of a group, sorted by name; first == last when none.
GroupParams RowsOf(std::string_view group) {
  // The table is sorted by group, then name.
  const auto& byGroup = TheIndex().byGroup;
  auto it = std::lower_bound(byGroup.begin(), byGroup.end(), group,
                             [](const GroupParams& p, std::string_view g) { return p.group < g; });
  if (it == byGroup.end() || it->group != group) return {group, 0, 0};
  return *it;
}

}  // namespace

std::span<const ParamSpec> ParamsOf(std::string_view group) {
  const GroupParams rows = RowsOf(group);
  return {kParams + rows.first, kParams + rows.last};
}

const ParamSpec* FindParam(std::string_view group, std::string_view name) {
  const GroupParams rows = RowsOf(group);
  const auto& names = TheIndex().names;
  auto begin = names.begin() + std::ptrdiff_t(rows.first), end = names.begin() + std::ptrdiff_t(rows.last);
  auto it = std::lower_bound(begin, end, name,
                             [](std::string_view p, std::string_view n) { return Compare(p, n) < 0; });
  return it != end && Same(*it, name) ? &kParams[it - names.begin()] : nullptr;
}

const char* DeadGroupMessage(std::string_view group) {
  const auto& dead = TheIndex().dead;
  for (std::size_t i = 0; i < dead.size(); ++i)
    if (group == dead[i]) return kDeadGroups[i].message;
  return nullptr;
}

bool IsQuantity(std::string_view name) {
  const auto& quantities = TheIndex().quantities;
  return std::binary_search(quantities.begin(), quantities.end(), name);
}

std::span<const char* const> Quantities() { return kQuantities; }

bool IsPredefinedId(std::string_view group, std::string_view id) {
  for (const PredefinedId& p : kPredefined)
    if (group == p.group && id == p.id) return true;
  return false;
}

std::vector<std::string_view> PredefinedIdsOf(std::string_view group) {
  std::vector<std::string_view> out;
  for (const PredefinedId& p : kPredefined)
    if (group == p.group) out.push_back(p.id);
  return out;
}

std::span<const char* const> CableGroups() { return kCableGroups; }

const Fds6Name* FindFds6Parameter(std::string_view group, std::string_view name) {
  for (const Fds6Name& f : kFds6Names)
    if (f.kind == Fds6Kind::kParameter && group == f.group && Same(f.name, name)) return &f;
  return nullptr;
}

const Fds6Name* FindFds6Group(std::string_view group) {
  for (const Fds6Name& f : kFds6Names)
    if (f.kind == Fds6Kind::kGroup && Same(f.group, group)) return &f;
  return nullptr;
}

const Fds6Name* FindFds6Quantity(std::string_view quantity) {
  for (const Fds6Name& f : kFds6Names)
    if (f.kind == Fds6Kind::kQuantity && quantity == f.name) return &f;
  return nullptr;
}

}  // namespace fds5
