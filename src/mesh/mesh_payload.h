#pragma once
// The ribbon's link form: what Send to Roblox hands the Studio plugin under "mesh", as
// compact JSON text ready to stand in the payload.
#include <string>

#include "presets/params.h"
#include "mesh/ribbon.h"

// An object of exactly eight members, written in key order: "along"; "indices" (front
// triangles, then back); "normals" (three numbers per vertex); "opacity" clamped to 0..1
// (null for NaN); "positions" (three per vertex); "scroll" and "spin" as given (null when
// not finite); "uvs" (two per vertex, with the picture's repeat and turn applied).
// Positions, normals and uvs are rounded to 4 decimals. The text is what the compact
// writer makes of that object, built from a fresh build_ribbon of `settings`.
std::string mesh_payload(const MeshSettings& settings);

// The same text for a ribbon already built, `mesh` = build_ribbon(settings), appended to
// `out`: a caller that also writes the OBJ text builds the ribbon once, and one that
// keeps its string reuses the memory.
void append_mesh_payload(std::string& out, const RibbonMesh& mesh, const MeshSettings& settings);
