#pragma once
// The ribbon's link form: what Send to Roblox hands the Studio plugin under "mesh".
#include "json_value.h"
#include "params.h"

// An object of exactly eight members, built from a fresh build_ribbon of `settings`:
// "positions", "normals" (three numbers per vertex) and "uvs" (two per vertex, with the
// picture's repeat and turn applied), each rounded to 4 decimals; "indices" (front
// triangles, then back); "spin" and "scroll" as given (null when not finite); "along";
// "opacity" clamped to 0..1 (null for NaN).
json::Value mesh_payload(const MeshSettings& settings);
