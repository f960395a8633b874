/*
 * Compiles one GLSL source as both stages and links them into a program. compile puts a header in
 * front with the version, the stage's define and the prelude, then restarts line numbering.
 * Failures come back as text that carries the driver's info log. gl_program_from_source builds the
 * vertex stage first, deletes it if the fragment stage fails, then links, and returns an owning
 * GlObject.
 */
#include "gpu/gl_program.h"

namespace {

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null; when it is zero or negative the log stays
    // empty and no info-log call is made. Trailing nulls and newlines are then stripped.
    std::string log(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (is_program) glGetProgramInfoLog(object, length, nullptr, log.data());
        else glGetShaderInfoLog(object, length, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    }
    return log;
}

std::expected<GLuint, std::string> compile(GLenum stage, const char* define, const char* source,
                                           const char* label, const std::string& prelude) {
    const std::string header =
        std::string("#version 330 core\n#define ") + define + "\n" + prelude + "#line 1\n";
    const char* parts[] = {header.c_str(), source};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The error reads like "fx shader (FRAGMENT): " followed by the driver's log.
        std::string error = std::string(label) + " shader (" + define + "): " + info_log(shader, false);
        glDeleteShader(shader);
        return std::unexpected(error);
    }
    return shader;
}

}  // namespace

std::expected<GlObject, std::string> gl_program_from_source(const char* source, const char* label,
                                                           const std::string& prelude) {
    auto vertex = compile(GL_VERTEX_SHADER, "VERTEX", source, label, prelude);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = compile(GL_FRAGMENT_SHADER, "FRAGMENT", source, label, prelude);
    if (!fragment) {
        glDeleteShader(*vertex);
        return std::unexpected(fragment.error());
    }
    // The program is held as a GlObject, so returning on a link failure deletes it.
    GlObject program = gl_new(GlKind::Program);
    glAttachShader(program.id(), *vertex);
    glAttachShader(program.id(), *fragment);
    glLinkProgram(program.id());
    // The stages are released as soon as the program exists.
    glDetachShader(program.id(), *vertex);
    glDetachShader(program.id(), *fragment);
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        return std::unexpected(std::string(label) + " program: " + info_log(program.id(), true));
    gl_label(program, label);
    return program;
}
