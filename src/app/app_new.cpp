#include <algorithm>

#include "app.h"
#include "builtin_presets.h"
#include "preset_file.h"

bool last_sent_eq(const LastSent& a, const LastSent& b) {
    return params_eq(a.look, b.look) && a.grid == b.grid && a.preview_blend == b.preview_blend &&
           a.mesh_tab == b.mesh_tab;
}

App app_new(std::optional<ShotRequest> shot, LinkStarter start_link) {
    App app;
    app.look = builtin_presets().front();
    app.user_presets = load_presets();
    app.last_frame = EditorClock::now();
    app.studio_link = start_link();
    if (shot) {
        const auto presets = builtin_presets();
        const auto named = std::ranges::find(presets, shot->preset, &Params::name);
        if (named != presets.end()) app.look = *named;
        app.play_time = shot->time;
        app.playing = false;
        app.screenshot_request = std::move(shot);
    }
    return app;
}
