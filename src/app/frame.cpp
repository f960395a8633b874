#include "app/frame.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "app/panels.h"
#include "app/preview_objects.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "app/studio.h"

void advance_clock(App& app, EditorClock::time_point now) {
    if (app.playing && now > app.last_frame) {
        const auto elapsed = now - app.last_frame;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
        app.play_time += float(seconds.count()) + float(nanos.count()) / 1e9f;
    }
    app.last_frame = now;
}

namespace {

// The panels draw no ground of their own: the shell clears the window to the same colour,
// which on a software renderer saves a blended pass over every pixel of every frame.
constexpr ImGuiWindowFlags fixed_panel = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;

// The rows scroll; the status line stays below them, in the height reserved for it as the
// frame began (a report this frame's click makes gets its own height on the next frame,
// one of those the shell draws after input).
void side_scroll(App& app) {
    const float footer = status_footer_height(app.status);
    ImGui::BeginChild("side_scroll", ImVec2(0, -footer), false, ImGuiWindowFlags_None);
    side_panel(app);
    ImGui::EndChild();
    status_footer(app.status, footer);
}

// The control panel, docked to the right edge; returns its width.
float control_panel(App& app) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float width = std::min(side_panel_width, viewport->Size.x);
    const ImVec2 origin(viewport->Pos.x + viewport->Size.x - width, viewport->Pos.y);
    ImGui::SetNextWindowPos(origin);
    ImGui::SetNextWindowSize(ImVec2(width, viewport->Size.y));
    ImGui::Begin("Controls", nullptr, fixed_panel);
    side_scroll(app);
    ImGui::End();
    // A hairline between the preview and the controls.
    ImGui::GetForegroundDrawList()->AddLine(origin, ImVec2(origin.x, origin.y + viewport->Size.y),
                                            ImGui::GetColorU32(ImGuiCol_Border));
    return width;
}

void central_panel(App& app, bool gpu, float side_width) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(ImVec2(std::max(viewport->Size.x - side_width, 0.0f), viewport->Size.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(central_margin, central_margin));
    ImGui::Begin("Preview", nullptr, fixed_panel | ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleVar();
    preview_panel(app, gpu);
    ImGui::End();
}

}  // namespace

void screenshot_step(App& app, FrameHandle& frame) {
    ShotRequest& shot = *app.screenshot_request;
    ++shot.frame_count;
    if (shot.done)
        frame.close = true;
    else if (shot.frame_count == shot_capture_frame)
        frame.screenshot = true;
    frame.redraw_now = true;
}

void app_ui(App& app, FrameHandle& frame) {
    const EditorClock::time_point now = EditorClock::now();
    advance_clock(app, now);
    follow_gpu_context(app, frame.gpu);
    const float side_width = control_panel(app);
    central_panel(app, frame.gpu.has_value(), side_width);
    live_resend(app, frame, now);
    if (app.playing) frame.redraw_now = true;
    if (app.screenshot_request) screenshot_step(app, frame);
}

void write_shot(ShotRequest& shot, const ShotPicture& picture) {
    std::vector<std::uint8_t> opaque = picture.rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    if (auto written = write_png(path_from_utf8(shot.out_path), picture.width, picture.height, opaque); !written)
        std::fprintf(stderr, "%s\n", written.error().c_str());
    shot.done = true;
}
