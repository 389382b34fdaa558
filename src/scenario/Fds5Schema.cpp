#include "scenario/Fds5Schema.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

bool IsGroup(std::string_view group) {
  return std::binary_search(std::begin(kGroups), std::end(kGroups), group,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

std::span<const char* const> Groups() { return kGroups; }

std::span<const ParamSpec> ParamsOf(std::string_view group) {
  // The table is sorted by group, then name.
  auto lo = std::lower_bound(std::begin(kParams), std::end(kParams), group,
                             [](const ParamSpec& p, std::string_view g) { return p.group < g; });
  auto hi = std::upper_bound(lo, std::end(kParams), group,
                             [](std::string_view g, const ParamSpec& p) { return g < p.group; });
  return {lo, hi};
}

const ParamSpec* FindParam(std::string_view group, std::string_view name) {
  std::span<const ParamSpec> params = ParamsOf(group);
  auto it = std::lower_bound(params.begin(), params.end(), name,
                             [](const ParamSpec& p, std::string_view n) { return Compare(p.name, n) < 0; });
  return it != params.end() && Same(it->name, name) ? &*it : nullptr;
}

const char* DeadGroupMessage(std::string_view group) {
  for (const DeadGroup& d : kDeadGroups)
    if (group == d.group) return d.message;
  return nullptr;
}

bool IsQuantity(std::string_view name) {
  return std::binary_search(std::begin(kQuantities), std::end(kQuantities), name,
                            [](std::string_view a, std::string_view b) { return a < b; });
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
