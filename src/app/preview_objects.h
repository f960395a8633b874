#pragma once
// The previews' GPU objects over the window's life: made the first time a view needs
// them, on the window's context, and kept; a refusal of their shaders kept for that
// context, since the driver would only refuse again, on every frame while the clock
// runs; all of it started afresh when the window has a new context.
#include <cstdint>
#include <optional>

#include "app/app.h"

// Keeps preview_2d, view3d and the refusals while `context` is the context they belong
// to. On another one, or none, lets them go and notes the new one: their names belong to
// the old context, which holds the objects (gl_object.h). Runs before the panels.
void follow_gpu_context(App& app, std::optional<std::uint64_t> context);

// Whether preview_2d is there, made now on the first call with a GPU. False while the
// driver refuses the fx shader on this context: the text is in preview_refused, and the
// shader is not asked for again.
bool have_preview_2d(App& app);

// The same for view3d and view3d_refused.
bool have_view3d(App& app);
