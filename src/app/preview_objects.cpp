/*
 * Both previews go through have, which fills the objects or the refusal text on App;
 * follow_gpu_context empties them so that have tries again.
 */
#include "app/preview_objects.h"

#include "app/panels.h"

namespace {

constexpr std::uint32_t preview_target_side = 512;

// The pipeline, the 512 x 512 target and its GUI id.
std::expected<Preview2d, std::string> make_preview_2d(FxPipelineMakerFn make_fx_pipeline) {
    auto pipeline = make_fx_pipeline();
    // A refused pipeline returns before the target is made, so no target exists without a
    // pipeline.
    if (!pipeline) return std::unexpected(pipeline.error());
    FxTarget target = make_target(preview_target_side);
    void* id = texture_id(target);
    return Preview2d{id, std::move(target), std::move(*pipeline), std::nullopt};
}

// Makes `objects` with `make` unless they or a refusal are there already.
template <class Objects, class Make>
bool have(std::optional<Objects>& objects, std::optional<std::string>& refused, Make make) {
    if (objects) return true;
    // A kept refusal stops each later call from asking the driver again until follow_gpu_context
    // clears it.
    if (refused) return false;
    auto made = make();
    if (!made) {
        refused = std::move(made.error());
        return false;
    }
    objects = std::move(*made);
    return true;
}

}  // namespace

void follow_gpu_context(App& app, std::optional<std::uint64_t> context) {
    // Optionals compare by value: the same number, or absent both times, keeps everything; a
    // change between absent and present also starts afresh.
    if (app.gpu_context == context) return;
    app.preview_2d.reset();
    app.view3d.reset();
    app.preview_refused.reset();
    app.view3d_refused.reset();
    app.gpu_context = context;
}

bool have_preview_2d(App& app) {
    return have(app.preview_2d, app.preview_refused, [&] { return make_preview_2d(app.make_fx_pipeline); });
}

bool have_view3d(App& app) { return have(app.view3d, app.view3d_refused, app.make_view3d); }
