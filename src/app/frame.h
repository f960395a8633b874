#pragma once
// One frame of the editor, and what it asks of the window around it.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/app.h"

// A captured window picture: width x height RGBA rows, top row first.
struct ShotPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// The shell's side of one frame: what it hands in, and the requests the frame leaves.
struct FrameHandle {
    // The window's OpenGL 3.3 core context, current on the UI thread, by its number
    // (current_gl_context): the previews' GPU objects live on it. Absent on a window that
    // could only get an older context; nothing that needs the GPU runs then.
    std::optional<std::uint64_t> gpu;
    bool redraw_now = false;              // draw the next frame at once
    std::optional<double> redraw_after;   // seconds; the earliest request wins
    bool close = false;                   // close the window
    bool screenshot = false;              // capture this frame, then call write_shot

    void request_redraw_after(double seconds) {
        if (!redraw_after || seconds < *redraw_after) redraw_after = seconds;
    }
};

// One frame: clock, the GPU objects' context, control panel, preview, Live resend, frame
// requests, screenshot mode.
// Runs between ImGui::NewFrame and ImGui::Render.
void app_ui(App& app, FrameHandle& frame);

// The clock step of a frame: advances play_time while playing and moves last_frame.
void advance_clock(App& app, EditorClock::time_point now);

// Screenshot mode's part of a frame (app.screenshot_request must be present).
void screenshot_step(App& app, FrameHandle& frame);

// Writes the capture opaque (alpha 255) as PNG at the request's out_path; a failure goes
// to standard error. Sets done either way. The shell calls it on the UI thread right after
// drawing the frame that asked for the capture; screenshot mode asks for every next frame,
// so the one after closes the window.
void write_shot(ShotRequest& shot, const ShotPicture& picture);

inline constexpr float side_panel_width = 330.0f;  // points
inline constexpr float central_margin = 8.0f;      // points
inline constexpr std::uint32_t shot_capture_frame = 40;
