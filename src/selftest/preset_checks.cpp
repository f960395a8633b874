/*
 * Runs the self-test for one look. It renders the atlas, turns its measures into checks, renders
 * the loop's two stills, round-trips the look through a document, then queues the atlas and a view
 * picture for PNG writing. The encoding is handed to BackgroundWrites so the caller can render the
 * next look while it runs.
 */
#include "selftest/preset_checks.h"

#include "selftest/atlas_checks.h"
#include "presets/document_file.h"
#include "presets/file_stem.h"
#include "gpu/fx_render.h"
#include "platform/png_write.h"

namespace {

void write_atlas_png(BackgroundWrites& pngs, const std::filesystem::path& path, RgbaRows atlas) {
    // The lambda owns its copy of the path and the moved atlas, since the write may run after
    // check_preset returns.
    pngs.submit([path, atlas = std::move(atlas)] {
        return write_png(path, atlas_side, atlas_side, atlas);
    });
}

}  // namespace

BackgroundMode view_background(const Params& look) {
    // Dark core is tested first, so a dark-core look gets Normal whatever its effect.
    if (look.dark_core > 0.1f) return BackgroundMode::Normal;
    switch (EffectKind(look.effect)) {
    case EffectKind::Smoke:
    case EffectKind::Explosion:
    case EffectKind::Breath: return BackgroundMode::Normal;
    default: return BackgroundMode::Additive;
    }
}

Check document_check(const Params& look, const std::filesystem::path& path) {
    std::string error;
    bool ok = false;
    if (auto saved = save_document(path, look); !saved) {
        error = saved.error();
    } else if (auto loaded = load_document(path); !loaded) {
        error = loaded.error();
    } else {
        ok = params_eq(*loaded, look);
    }
    // The parentheses are always present: they hold "()" on success and also on a mismatch where
    // both steps succeeded.
    return {ok, look.name + ": .lumfx round trip (" + error + ")"};
}

void check_preset(CheckReport& report, const FxPipeline& fx, const Params& look,
                  const std::filesystem::path& folder, BackgroundWrites& pngs) {
    // BackgroundMode::None, so the alpha being measured comes from the look alone.
    auto atlas = render_atlas(fx, look, check_grid, BackgroundMode::None);
    if (!atlas) {
        report.add({false, look.name + ": " + atlas.error()});
        return;
    }
    report.add(atlas_size_check(look.name, *atlas));
    const AlphaSums sums = alpha_sums(*atlas);
    report.add(frames_drawn_check(look.name, sums));
    report.add(frames_change_check(look.name, sums));
    report.add(cell_edges_check(look.name, edge_alpha(*atlas)));

    // The loop's two ends: the time as stored, so a loop length the renderers clamp
    // shows up as a seam.
    const auto first = render_still(fx, look, 0.0f, true, check_still_side);
    const auto last = render_still(fx, look, look.loop_len, true, check_still_side);
    report.add(loop_closes_check(look.name, first, last));

    const std::string stem = file_stem(look.name);
    report.add(document_check(look, folder / (stem + ".lumfx")));

    // The atlas is moved out only here, after every measure has read it.
    write_atlas_png(pngs, folder / (stem + "_4x4.png"), std::move(*atlas));
    // A second render on the preview's ground. If it fails, the _view.png is skipped without a
    // check.
    if (auto view = render_atlas(fx, look, check_grid, view_background(look)))
        write_atlas_png(pngs, folder / (stem + "_view.png"), std::move(*view));
}
