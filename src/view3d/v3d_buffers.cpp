/*
 * Uploads static vertex and index data into GL buffers and builds vertex arrays that read
 * V3dVertex records from them. v3d_buffer only makes and fills storage; v3d_vertex_array then
 * records the attribute layout and the optional element buffer. A caller therefore creates the
 * buffers first and passes them in.
 */
#include "view3d/v3d_buffers.h"

#include <cstddef>

#include "view3d/r15_body.h"

GlObject v3d_vertex_array(const GlObject& vertices, const GlObject* indices) {
    GlObject array = gl_new(GlKind::VertexArray);
    // The array is bound before the attribute pointers and the element buffer are set, because
    // both are recorded into the bound vertex array.
    glBindVertexArray(array.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
    const auto stride = GLsizei(sizeof(V3dVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V3dVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V3dVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V3dVertex, uv)));
    if (indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->id());
    // Unbinding the array before resetting GL_ARRAY_BUFFER keeps that reset out of it; the
    // attribute pointers already hold their buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return array;
}

GlObject v3d_buffer(const void* data, std::size_t bytes, const char* label) {
    // Filled through the copy target: binding an element buffer here would change
    // whichever vertex array happens to be bound.
    GlObject buffer = gl_new(GlKind::Buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.id());
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    gl_label(buffer, label);
    return buffer;
}
