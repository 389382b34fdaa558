#include "scenario/ScenarioScheme.h"

// Its constructor and destructor use the shared pool of theEditGlobals, which its init
// priority builds before and destroys after every default-priority object like this one.
CMyEditTypeInfo theScenarioScheme;

namespace {
// Initialisers of one translation unit run in order, so this follows the scheme's
// construction and precedes any use by a document.
[[maybe_unused]] const bool theColouringOn = (theScenarioScheme.syntaxColoring = 1, true);
}  // namespace
