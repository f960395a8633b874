#pragma once
// The ribbon as Wavefront OBJ text, both faces, in studs.
#include <string>

#include "mesh/ribbon.h"

// Blocks of "v x y z", "vt u v" and "vn x y z" lines (one per vertex, uvs as the mesh
// holds them), then "f a/a/a b/b/b c/c/c" per triangle with 1-based indices; "\n" line
// ends, no header. Floats with the fewest significant digits that read back to the same
// single-precision value, in plain notation ("1", "0.5", "-0", "2.2",
// "100000000000000000000"); non-finite ones as "NaN", "inf", "-inf".
std::string ribbon_obj_text(const RibbonMesh& mesh);

// The same text appended to `text`, which is grown once: a caller that keeps its string
// between exports reuses the memory.
void append_ribbon_obj_text(std::string& text, const RibbonMesh& mesh);
