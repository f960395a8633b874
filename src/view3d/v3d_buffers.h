#pragma once
// GPU buffers of the 3D view: static vertex and index data, and the vertex layout of V3dVertex.
#include <cstddef>

#include "gpu/gl_object.h"

// A buffer holding `bytes` of `data`, for vertices or indices.
GlObject v3d_buffer(const void* data, std::size_t bytes, const char* label);

// A vertex array reading V3dVertex records from `vertices` at locations 0 (position),
// 1 (normal) and 2 (uv), with `indices` as its element buffer when given.
GlObject v3d_vertex_array(const GlObject& vertices, const GlObject* indices);
