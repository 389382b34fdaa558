// The names the scenario check accepts: namelist groups the simulator reads and the
// parameter names of its input. Wider than the colouring keyword set, which misses
// parameters real FDS 5 files use.
#pragma once
#include <string_view>
#include <vector>

namespace fds {

// A group name without its '&', exactly as the simulator matches it (upper case).
bool IsInputGroup(std::string_view name);

// A parameter name in upper case, without an index.
bool IsKnownParameter(std::string_view upperName);

// Every known parameter name, each once, for suggestions.
const std::vector<std::string_view>& KnownParameters();

}  // namespace fds
