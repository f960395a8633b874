#pragma once
// The ribbon as Wavefront OBJ text, both faces, in studs.
#include <string>

#include "ribbon.h"

// Blocks of "v x y z", "vt u v" and "vn x y z" lines (one per vertex, uvs as the mesh
// holds them), then "f a/a/a b/b/b c/c/c" per triangle with 1-based indices; "\n" line
// ends, no header. Floats in their shortest single-precision form in plain notation
// ("1", "0.5", "-0", "2.2"); non-finite ones as "NaN", "inf", "-inf".
std::string ribbon_obj_text(const RibbonMesh& mesh);
