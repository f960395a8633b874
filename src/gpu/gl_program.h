#pragma once
// Builds a GL program from one GLSL source holding both stages: the source is
// compiled twice, with VERTEX and then FRAGMENT defined, after `prelude` (more
// #define lines, or nothing).
#include <expected>
#include <string>

#include "gpu/gl_object.h"

// `label` names the program in error texts and debug tools.
std::expected<GlObject, std::string> gl_program_from_source(const char* source, const char* label,
                                                           const std::string& prelude = {});
