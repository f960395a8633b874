/*
 * Draws the central panel: a message without a GPU, the refusal text when the fx shader is
 * refused, otherwise the Texture/Mesh switch and the chosen view. The Texture view shows only the
 * part of the 2D target that draw_preview_picture filled, centred, with the playback row beneath
 * laid out through WrapRow.
 */
#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "gpu/fx_uniforms.h"
#include "app/panels.h"
#include "app/preview_objects.h"
#include "app/preview_picture.h"
#include "app/preview_rules.h"
#include "app/widgets.h"

namespace {

// The wider of "Pause" and "Play": the button keeps its width when it toggles, so what
// follows it stays put.
float play_button_width() {
    const float text = std::max(ImGui::CalcTextSize("Pause").x, ImGui::CalcTextSize("Play").x);
    return text + 2 * ImGui::GetStyle().FramePadding.x;
}

void mode_switch(bool& mesh_tab) {
    if (chip("Texture", !mesh_tab)) mesh_tab = false;
    ImGui::SameLine();
    if (chip("Mesh", mesh_tab)) mesh_tab = true;
    hover_text("The texture on a ribbon around an R15 character");
}

// Points of the row's fixed-width controls.
constexpr float time_slider_width = 160;
constexpr float fps_width = 70;
constexpr float ground_width = 150;

// The room a checkbox takes: its box, the gap and its label.
float checkbox_width(const char* label) {
    // Measuring stops at any "##", so a hidden id takes no room.
    return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label, nullptr, true).x;
}

// Under the image; where the preview is too narrow for one line it goes on in a second.
// A typed value is held in its range like a dragged one (ImGui lets typed values out).
void preview_options(float loop_len, float& play_time, bool& playing, bool& seamless_loop,
                     bool& as_flipbook, float& preview_fps, BackgroundMode& preview_blend) {
    WrapRow row;
    // Each row.next is told the width of the item that follows it before that item is drawn.
    row.next(play_button_width());
    play_button(playing);
    const float loop = effective_loop_len(loop_len);
    float shown = wrapped_time(play_time, loop);
    row.next(time_slider_width);
    ImGui::SetNextItemWidth(time_slider_width);
    // Only a change writes back: play_time itself stays unfolded while shown within one loop, and
    // a drag pauses play so the picked moment stays on screen.
    if (ImGui::SliderFloat("##time", &shown, 0.0f, loop, "%.2fs", ImGuiSliderFlags_AlwaysClamp)) {
        play_time = shown;
        playing = false;
    }
    row.next(checkbox_width("Seamless loop"));
    ImGui::Checkbox("Seamless loop", &seamless_loop);
    row.next(checkbox_width("As flipbook"));
    ImGui::Checkbox("As flipbook", &as_flipbook);
    hover_text("The frames the export will hold, at their real size (1024 / grid), at this frame rate");
    row.next(fps_width);
    // The rate only bears on the flipbook preview, so without it the field stays in place but
    // greyed.
    ImGui::BeginDisabled(!as_flipbook);
    ImGui::SetNextItemWidth(fps_width);
    ImGui::DragFloat("##fps", &preview_fps, 1.0f, 1.0f, 60.0f, "%.0f fps", ImGuiSliderFlags_AlwaysClamp);
    ImGui::EndDisabled();
    row.next(ground_width);
    ImGui::SetNextItemWidth(ground_width);
    // Any mode other than Additive is shown as "Normal" and kept until one of the two is picked.
    const bool additive = preview_blend == BackgroundMode::Additive;
    if (ImGui::BeginCombo("##blend", additive ? "Light (additive)" : "Normal")) {
        if (ImGui::Selectable("Light (additive)", additive)) preview_blend = BackgroundMode::Additive;
        if (ImGui::Selectable("Normal", !additive)) preview_blend = BackgroundMode::Normal;
        ImGui::EndCombo();
    }
}

void preview_image(void* id, float side, ImVec2 uv1) {
    // When the panel is narrower than side, indent is negative and the image starts at the left
    // edge.
    const float indent = (ImGui::GetContentRegionAvail().x - side) * 0.5f;
    if (indent > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + indent);
    ImGui::Image(id, ImVec2(side, side), ImVec2(0, 0), uv1);
}

void texture_view(App& app) {
    const std::uint32_t cell = draw_preview_picture(app);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // A cell of 256 on a 512-wide target gives uv 0.5, so that quarter of the texture fills the
    // square.
    const float uv = float(cell) / float(app.preview_2d->target.width);
    preview_image(app.preview_2d->texture_id, preview_image_side(available.x, available.y), ImVec2(uv, uv));
    ImGui::Dummy(ImVec2(0, 8));
    preview_options(app.look.loop_len, app.play_time, app.playing, app.seamless_loop, app.as_flipbook,
                    app.preview_fps, app.preview_blend);
}

}  // namespace

void* texture_id(const FxTarget& target) {
    // The GL name is widened to uintptr_t before it becomes ImGui's void* id.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(target.texture.id()));
}

void play_button(bool& playing) {
    if (ImGui::Button(playing ? "Pause" : "Play", ImVec2(play_button_width(), 0))) playing = !playing;
}

void preview_panel(App& app, bool gpu) {
    // Checked before have_preview_2d so that nothing is made without a context.
    if (!gpu) {
        ImGui::TextUnformatted("This window needs a GPU (OpenGL).");
        return;
    }
    if (!have_preview_2d(app)) {
        // have_preview_2d returned false only after setting preview_refused, so it is present
        // here.
        ImGui::TextWrapped("%s", app.preview_refused->c_str());
        return;
    }
    mode_switch(app.mesh_tab);
    // Both views read preview_2d, which the check above has made present.
    if (app.mesh_tab)
        mesh_preview(app);
    else
        texture_view(app);
}
