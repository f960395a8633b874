#pragma once
// The editor's whole state: one App per window, made by app_new when the window opens and
// edited in place by every panel and action on the UI thread, frame after frame.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "gpu/cell_drawing.h"
#include "gpu/fx_render.h"
#include "gpu/fx_pipeline.h"
#include "gpu/fx_target.h"
#include "gpu/fx_uniforms.h"
#include "link/link_server.h"
#include "link/link_state.h"
#include "presets/params.h"
#include "presets/preset_file.h"
#include "view3d/view3d.h"

using EditorClock = std::chrono::steady_clock;

// The screenshot job of "--shot": open on a preset, capture the window once, close.
struct ShotRequest {
    std::string preset;    // built-in preset to show, matched exactly
    std::string out_path;  // where the capture goes
    // Set by write_shot once the capture's write was attempted; the next frame closes.
    bool done = false;
    float time = 1.0f;               // the moment of the loop to show
    std::uint32_t frame_count = 0;   // frames run in screenshot mode
};

// What one send to Studio published; Live compares the current state against it.
struct LastSent {
    Params look;
    std::uint32_t grid = 8;
    BackgroundMode preview_blend = BackgroundMode::Additive;
    bool mesh_tab = false;
};
// Looks under params_eq (a NaN never equals anything) and the other three fields.
bool last_sent_eq(const LastSent& a, const LastSent& b);

// The Texture view's GPU objects, made on the first frame with a GPU and kept.
struct Preview2d {
    void* texture_id = nullptr;  // the GUI's id for target (the GL texture name)
    FxTarget target;             // 512 x 512; only the Texture view draws into it
    FxPipeline pipeline;         // also draws exports, sends and the ribbon's texture
    std::optional<CellDrawing> drawn;  // what target holds
};

// Shows a native file dialog; tests put a double in its place.
using FileDialogFn = FileDialogResult (*)(FileDialogKind, const FileDialogRequest&);
// Renders the flipbook atlas of a send; tests put a failing double in its place.
using AtlasRenderFn = std::expected<RgbaRows, std::string> (*)(const FxPipeline&, const Params&,
                                                               std::uint32_t, BackgroundMode);
// Build the previews' shaders; tests put doubles in their place that the driver refuses.
using FxPipelineMakerFn = std::expected<FxPipeline, std::string> (*)();
using View3dMakerFn = std::expected<View3d, std::string> (*)();

struct App {
    Params look;                         // the look being edited
    std::vector<Params> user_presets;    // the user's own presets, in file order
    PresetFileState preset_file;         // what the start found of their file, then what saves wrote
    std::string status;                  // the status line; empty shows nothing
    float play_time = 0.0f;              // preview clock, seconds; not wrapped
    bool playing = true;
    EditorClock::time_point last_frame;  // instant of the previous frame
    std::uint32_t grid = 8;              // flipbook side: 1 ("Still"), 2, 4 or 8
    float preview_fps = 30.0f;
    bool seamless_loop = true;
    bool as_flipbook = false;
    bool mesh_tab = false;               // Mesh view instead of Texture view
    BackgroundMode preview_blend = BackgroundMode::Additive;  // "Light (additive)" or "Normal"
    bool live_send = false;
    std::optional<EditorClock::time_point> changed_at;  // first unsent change Live saw
    std::optional<LastSent> last_sent;
    // The running link's state, or why it did not start (shown instead of the Studio row).
    std::expected<std::shared_ptr<LinkState>, std::string> studio_link;
    std::optional<std::filesystem::path> last_folder;  // where every file dialog opens
    std::optional<ShotRequest> screenshot_request;
    std::optional<Preview2d> preview_2d;
    std::optional<View3d> view3d;
    // The driver's refusal of the preview's or the 3D view's shaders, shown in their place
    // and not asked again until the window has a new context.
    std::optional<std::string> preview_refused;
    std::optional<std::string> view3d_refused;
    // The GL context (its number) the four fields above belong to.
    std::optional<std::uint64_t> gpu_context;
    FileDialogFn show_dialog = show_file_dialog;
    AtlasRenderFn atlas_renderer = render_atlas;
    FxPipelineMakerFn make_fx_pipeline = fx_pipeline_new;
    View3dMakerFn make_view3d = view3d_new;
};

// How app_new starts the Studio link; tests give one that binds no port.
using LinkStarter = std::expected<std::shared_ptr<LinkState>, std::string> (*)();

// The start state: "Campfire", the user presets, the clock, the Studio link, then the
// screenshot request applied (its preset, if one matches exactly, stopped at its time).
// Does no GPU work and never fails.
App app_new(std::optional<ShotRequest> shot, LinkStarter start_link = start_link_server);
