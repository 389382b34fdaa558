// The scheme every scenario document uses: built at program start with colouring on and
// filled with the FDS keyword set by the first scenario document.
#pragma once
#include "base/TypeInfo.h"

extern CMyEditTypeInfo theScenarioScheme;
