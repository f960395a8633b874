#include <imgui.h>

#include <cstdint>

#include "gpu/fx_uniforms.h"
#include "app/panels.h"
#include "app/preview_objects.h"
#include "app/preview_picture.h"
#include "app/preview_rules.h"
#include "app/widgets.h"

namespace {

void preview_image(void* id, float side, ImVec2 uv1) {
    const float indent = (ImGui::GetContentRegionAvail().x - side) * 0.5f;
    if (indent > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + indent);
    ImGui::Image(id, ImVec2(side, side), ImVec2(0, 0), uv1);
}

void texture_view(App& app) {
    const std::uint32_t cell = draw_preview_picture(app);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float uv = float(cell) / float(app.preview_2d->target.width);
    preview_image(app.preview_2d->texture_id, preview_image_side(available.x, available.y), ImVec2(uv, uv));
    ImGui::Dummy(ImVec2(0, 8));
    preview_options(app.look.loop_len, app.play_time, app.playing, app.seamless_loop, app.as_flipbook,
                    app.preview_fps, app.preview_blend);
}

}  // namespace

void* texture_id(const FxTarget& target) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(target.texture.id()));
}

void play_button(bool& playing) {
    if (ImGui::Button(playing ? "Pause" : "Play")) playing = !playing;
}

void mode_switch(bool& mesh_tab) {
    if (chip("Texture", !mesh_tab)) mesh_tab = false;
    ImGui::SameLine();
    if (chip("Mesh", mesh_tab)) mesh_tab = true;
    hover_text("The texture on a ribbon around an R15 character");
}

void preview_options(float loop_len, float& play_time, bool& playing, bool& seamless_loop,
                     bool& as_flipbook, float& preview_fps, std::uint8_t& preview_blend) {
    play_button(playing);
    ImGui::SameLine();
    const float loop = effective_loop_len(loop_len);
    float shown = wrapped_time(play_time, loop);
    ImGui::SetNextItemWidth(160);
    if (ImGui::SliderFloat("##time", &shown, 0.0f, loop, "%.2f s")) {
        play_time = shown;
        playing = false;
    }
    ImGui::SameLine();
    ImGui::Checkbox("Seamless loop", &seamless_loop);
    ImGui::SameLine();
    ImGui::Checkbox("As flipbook", &as_flipbook);
    hover_text("The frames the export will hold, at their real size (1024 / grid), at this frame rate");
    ImGui::SameLine();
    ImGui::BeginDisabled(!as_flipbook);
    ImGui::SetNextItemWidth(70);
    ImGui::DragFloat("##fps", &preview_fps, 1.0f, 1.0f, 60.0f, "%.0f fps");
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150);
    if (ImGui::BeginCombo("##blend", preview_blend == 2 ? "Light (additive)" : "Normal")) {
        if (ImGui::Selectable("Light (additive)", preview_blend == 2)) preview_blend = 2;
        if (ImGui::Selectable("Normal", preview_blend != 2)) preview_blend = 1;
        ImGui::EndCombo();
    }
}

void preview_panel(App& app, bool gpu) {
    if (!gpu) {
        ImGui::TextUnformatted("This window needs a GPU (OpenGL).");
        return;
    }
    if (!have_preview_2d(app)) {
        ImGui::TextWrapped("%s", app.preview_refused->c_str());
        return;
    }
    mode_switch(app.mesh_tab);
    if (app.mesh_tab)
        mesh_preview(app);
    else
        texture_view(app);
}
