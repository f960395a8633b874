/*
 * Publishes the editor's current look to Studio, either from the button in studio_row or from
 * live_resend's check on each frame. send_to_studio renders the atlas and adds the mesh ribbon
 * when the Mesh view is open. After it publishes, it records a snapshot in last_sent and clears
 * changed_at. live_resend compares that snapshot with the current state, and changed_at times the
 * wait before the next send.
 */
#include "app/studio.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "gpu/fx_uniforms.h"
#include "mesh/mesh_payload.h"
#include "app/names.h"
#include "app/panels.h"
#include "link/studio_payload.h"
#include "app/widgets.h"

namespace {

// For example, ("Ember", true, 7) gives "Sent Ember with its ribbon to Studio (#7).".
std::string sent_status(const std::string& name, bool with_ribbon, std::uint64_t id) {
    return "Sent " + name + (with_ribbon ? " with its ribbon" : "") + " to Studio (#" +
           std::to_string(id) + ").";
}

}  // namespace

LastSent studio_snapshot(const App& app) {
    return LastSent{app.look, app.grid, app.preview_blend, app.mesh_tab};
}

void studio_row(App& app) {
    // The button stays disabled until the preview's GPU objects exist, which is the same condition
    // that makes send_to_studio return without doing anything.
    ImGui::BeginDisabled(!app.preview_2d);
    if (ImGui::Button("Send to Roblox")) send_to_studio(app);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Checkbox("Live", &app.live_send);
    hover_text("Sends again a moment after any setting changes");
}

void send_to_studio(App& app) {
    if (!app.preview_2d || !app.studio_link) return;
    const std::string name = studio_name(app.look.name);
    const auto atlas = app.atlas_renderer(app.preview_2d->pipeline, app.look, app.grid, BackgroundMode::None);
    if (!atlas) {
        app.status = "Send failed: " + atlas.error();
        return;
    }
    std::optional<std::string> ribbon;
    // The ribbon follows mesh_tab, the same flag that sent_status reports and studio_snapshot
    // records, so Live sends again whenever the view switches.
    if (app.mesh_tab) ribbon = mesh_payload(app.look.mesh);

    const float loop = effective_loop_len(app.look.loop_len);
    // fps plays the grid's cells once per loop. A grid of 4 with a loop of 2 s gives 16 frames
    // over 2 s, so 8 fps.
    const StudioPayload payload{
        .name = name,
        .rgba = *atlas,
        .grid = app.grid,
        .fps = float(app.grid * app.grid) / loop,
        .loop = loop,
        .size = atlas_side,
        .additive = app.preview_blend == BackgroundMode::Additive,
        .mesh = ribbon ? std::optional<std::string_view>(*ribbon) : std::nullopt,
    };
    const std::uint64_t id = publish_payload(**app.studio_link, payload);
    app.status = sent_status(name, app.mesh_tab, id);
    // Live compares against this snapshot, so it must be taken after a successful publish.
    // Clearing changed_at makes the next drift start a new live_delay wait.
    app.last_sent = studio_snapshot(app);
    app.changed_at.reset();
}

void live_resend(App& app, FrameHandle& frame, EditorClock::time_point now) {
    if (!app.live_send || !app.studio_link) return;
    // When the state matches what was sent, changed_at is left as it is.
    if (app.last_sent && last_sent_eq(*app.last_sent, studio_snapshot(app))) return;
    if (!app.changed_at) app.changed_at = now;
    // When the clock has not moved past changed_at, elapsed is clamped to zero.
    const float elapsed =
        now > *app.changed_at ? std::chrono::duration<float>(now - *app.changed_at).count() : 0.0f;
    // For example, with a change at t = 0, frames at 0.1 s and 0.2 s each ask for another frame,
    // and the frame at 0.3 s sends because 0.3 > 0.25.
    if (elapsed > live_delay) {
        // This copy lets the code tell whether the send wrote a new report to the status line.
        const std::string reported = app.status;
        send_to_studio(app);
        // The status line was laid out before this send: one more frame shows its report.
        if (app.status != reported) frame.redraw_now = true;
    } else {
        frame.request_redraw_after(live_poll_interval);
    }
}
