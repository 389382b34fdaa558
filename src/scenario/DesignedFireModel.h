// The designed heat release's input taken from the FDS 5 input model: meshes, burning
// surfaces, their ramps, the vents and obstructions that name them, the reaction's heat
// of combustion and T_END, each read as the simulator reads it.
#pragma once
#include <string>
#include <string_view>

#include "scenario/DesignedFire.h"
#include "scenario/InputModel.h"

namespace scenario {

FireInput FireInputFromModel(const InputModel& model);

// The designed heat release of a scenario's text.
DesignedFire DesignedFireOfText(std::string_view text);
// The same for a file as saved, whatever of the editor's encodings it is in; a file that
// cannot be read designs nothing.
DesignedFire DesignedFireOfFile(const std::string& path);

}  // namespace scenario
