// The names FDS 5 reads: groups, each group's parameters with type and shape, the
// parameters that name another group's ID, the dead groups, the output QUANTITY names and
// the FDS 6 names FDS 5 does not know. The table is generated from the simulator's own
// declarations (scripts/gen_fds5_schema.py, data/fds5/).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fds5 {

enum class ParamType : std::uint8_t { kReal, kInteger, kLogical, kString };

struct ParamSpec {
  const char* group;
  const char* name;
  ParamType type;
  int count;        // 0 for a scalar, the element count of a fixed-size array, -1 open size
  int lower;        // the first index of an array (RAMP_MF(0:n) starts at 0)
  bool whole;       // an array that must be given whole (XB, IJK, RGB ...)
  const char* refers;  // the group whose ID the value names ("DEVC|CTRL" for either), or ""
  const char* source;  // where the name was found
};

struct DeadGroup {
  const char* group;
  const char* message;  // the simulator's own words when it stops
};

struct PredefinedId {
  const char* group;
  const char* id;
};

enum class Fds6Kind : std::uint8_t { kParameter, kGroup, kQuantity };
struct Fds6Name {
  Fds6Kind kind;
  const char* group;
  const char* name;
  const char* instead;  // what FDS 5 takes
};

// Whether FDS 5 reads this group (upper case, as CHECKREAD compares).
bool IsGroup(std::string_view group);
// Every group, sorted.
std::span<const char* const> Groups();
// The parameter of a group (names compared case-blind), or null.
const ParamSpec* FindParam(std::string_view group, std::string_view name);
// A group's parameters, sorted by name.
std::span<const ParamSpec> ParamsOf(std::string_view group);
// The simulator's message for a group it stops on as no longer valid, or null.
const char* DeadGroupMessage(std::string_view group);
// Whether the name is one of the output QUANTITY names (exact, as the simulator compares).
bool IsQuantity(std::string_view name);
std::span<const char* const> Quantities();
// Whether the simulator defines this ID of the group itself (SURF 'INERT', 'OPEN' ...).
bool IsPredefinedId(std::string_view group, std::string_view id);
// The IDs the simulator defines itself for a group, in the table's order.
std::vector<std::string_view> PredefinedIdsOf(std::string_view group);
// Groups that get an entry named after each cable &PROP's ID.
std::span<const char* const> CableGroups();
// The FDS 6 name, or null: a parameter of a group, a group, or a QUANTITY.
const Fds6Name* FindFds6Parameter(std::string_view group, std::string_view name);
const Fds6Name* FindFds6Group(std::string_view group);
const Fds6Name* FindFds6Quantity(std::string_view quantity);

}  // namespace fds5
