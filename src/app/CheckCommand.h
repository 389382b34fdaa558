// "scorchpad --check FILE...": the scenario check without a window, for editors and CI.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// Checks each file (loaded as the editor loads it, so every encoding works) and writes one
// line per finding to `out` in the form compilers use, FILE:LINE:COLUMN: error|warning|
// note: MESSAGE, then a summary with the cell counts. Files that cannot be read are named
// on `err`. Returns 2 when a file could not be read, else 1 when a file has an error,
// else 0.
int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
