#include <imgui.h>

#include <string>

#include "app/mesh_view_rules.h"
#include "app/panels.h"
#include "app/preview_objects.h"
#include "app/preview_rules.h"
#include "app/ui_text.h"

namespace {

// The wheel moves the camera by what one step scrolls a window: ImGui's own step of five
// lines of text.
float scroll_points(float wheel_steps) { return wheel_steps * 5.0f * ImGui::GetFontSize(); }

// Shows the view's colour target and turns drags and wheel steps over it into the camera.
void orbit_image(View3d& view, const MeshViewSize& size) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 extent(size.width, size.height);
    ImGui::InvisibleButton("##mesh_view", extent);
    ImGui::GetWindowDrawList()->AddImage(*view.gui_texture, origin,
                                         ImVec2(origin.x + extent.x, origin.y + extent.y));
    const ImGuiIO& io = ImGui::GetIO();
    // On the frame of the press the pointer's travel is how it came to the view, not a drag.
    if (ImGui::IsItemActive() && !ImGui::IsItemActivated())
        orbit_by_drag(view.yaw, view.pitch, io.MouseDelta.x, io.MouseDelta.y);
    if (ImGui::IsItemHovered() && io.MouseWheel != 0.0f)
        view.distance = zoomed_distance(view.distance, scroll_points(io.MouseWheel));
}

// The row under the view: the play button and the ribbon's triangle count.
void preview_toolbar(bool& playing, std::uint64_t triangle_count) {
    play_button(playing);
    ImGui::SameLine();
    const std::string hint = std::to_string(triangle_count) +
                             " triangles (Roblox takes up to 20000) \u00B7 drag to orbit, wheel to zoom";
    weak_text(hint.c_str());
}

}  // namespace

void mesh_preview(App& app) {
    const float time = preview_time(app.play_time, app.preview_fps, app.grid, app.look.loop_len,
                                    app.as_flipbook);
    if (!have_view3d(app)) {
        ImGui::TextWrapped("%s", app.view3d_refused->c_str());
        return;
    }
    View3d& view = *app.view3d;
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const MeshViewSize size =
        mesh_view_size(available.x, available.y, ImGui::GetIO().DisplayFramebufferScale.x);
    const bool rebuilt = view3d_render(view, app.preview_2d->pipeline, app.look, time, app.seamless_loop,
                                       size.pixel_width, size.pixel_height);
    // A rebuilt target is a new texture: point the image at it.
    if (rebuilt || !view.gui_texture) view.gui_texture = texture_id(view.targets.color);
    orbit_image(view, size);
    preview_toolbar(app.playing, view.triangle_count);
}
