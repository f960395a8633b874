/*
 * Builds the editor's start state. The screenshot request is applied last, so its preset and
 * frozen time override the default look and running clock. last_sent_eq lets Live tell an
 * unchanged state from one it must send again.
 */
#include "app/app.h"
#include "presets/builtin_presets.h"
#include "presets/preset_file.h"
#include "presets/preset_lookup.h"

bool last_sent_eq(const LastSent& a, const LastSent& b) {
    return params_eq(a.look, b.look) && a.grid == b.grid && a.preview_blend == b.preview_blend &&
           a.mesh_tab == b.mesh_tab;
}

App app_new(std::optional<ShotRequest> shot, LinkStarter start_link) {
    App app;
    app.look = builtin_presets().front();
    LoadedPresets loaded = load_presets();
    app.user_presets = std::move(loaded.presets);
    app.preset_file = loaded.file;
    app.last_frame = EditorClock::now();
    app.studio_link = start_link();
    if (shot) {
        // An unmatched preset name keeps the first built-in look instead of failing.
        if (auto named = find_builtin_preset(shot->preset)) app.look = std::move(*named);
        app.play_time = shot->time;
        app.playing = false;
        app.screenshot_request = std::move(shot);
    }
    return app;
}
