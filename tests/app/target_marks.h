#pragma once
// Marking a target with one colour, so that a test can tell whether a frame drew into it.
#include <epoxy/gl.h>

#include <cstdint>

#include "gpu/fx_target.h"
#include "gpu/read_rgba.h"

inline constexpr std::uint8_t mark[4] = {255, 0, 255, 77};

// Every pixel of the target := mark.
inline void fill_with_mark(const FxTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(mark[0] / 255.0f, mark[1] / 255.0f, mark[2] / 255.0f, mark[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Whether every pixel of the target still holds the mark.
inline bool holds_only_the_mark(const FxTarget& target) {
    const auto rows = read_rgba(target.texture.id(), target.width, target.height);
    if (!rows) return false;
    for (std::size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i] != mark[i % 4]) return false;
    return true;
}
