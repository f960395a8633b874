#pragma once
// The nineteen looks that ship inside the program, in their fixed order.
#include <vector>

#include "presets/params.h"

// A fresh list every call; the caller owns it and may change it freely.
std::vector<Params> builtin_presets();
