// Send to Roblox over the real link: the editor's own server on 127.0.0.1:7831 hands a
// plain HTTP client what a click in the panel published.
#include <gtest/gtest.h>

#include "platform/base64.h"
#include "editor_fixture.h"
#include "gpu/fx_render.h"
#include "json/json_parse.h"
#include "selftest/link_client.h"
#include "support/ui_driver.h"

namespace {

using StudioLink = EditorTest;

TEST_F(StudioLink, AClickReachesAClientOfTheRealLink) {
    App app = app_new(std::nullopt);  // binds 127.0.0.1:7831 for the rest of this process
    ASSERT_TRUE(app.studio_link) << app.studio_link.error();
    UiDriver ui(true);
    // The send button is disabled without a GPU, so the test needs one.
    ASSERT_TRUE(ui.has_gpu());
    app.playing = false;
    app.grid = 4;
    app.look.name = "Camp fire #2";
    // Two frames: the send button is enabled only from the frame after the preview made its
    // objects.
    ui.frames(app, 2);
    // Before any send the link reports id 0.
    EXPECT_EQ(link_probe_get("/tavrelin/id"), "{\"id\":0}");

    ui.click(app, "Send to Roblox");
    // The sent name has the blank and the "#" turned into underscores, giving "Camp_fire__2".
    EXPECT_EQ(app.status, "Sent Camp_fire__2 to Studio (#1).");
    EXPECT_EQ(link_probe_get("/tavrelin/id"), "{\"id\":1}");
    const auto payload = json::parse(link_probe_get("/tavrelin/latest"));
    ASSERT_TRUE(payload) << payload.error();
    const json::Object& members = payload->as_object();
    EXPECT_EQ(members.at("id").as_uint(), 1u);
    EXPECT_EQ(members.at("name").as_string(), "Camp_fire__2");
    EXPECT_EQ(members.at("grid").as_uint(), 4u);
    EXPECT_EQ(members.at("fps").as_double(), 8.0) << "16 frames over the 2-second loop";
    EXPECT_EQ(members.at("size").as_uint(), 1024u);
    const auto rgba = base64_decode(members.at("rgba").as_string());
    ASSERT_TRUE(rgba) << rgba.error();
    // Renders the same look and grid with BackgroundMode::None and compares bytes with what the
    // client got.
    const auto atlas = render_atlas(app.preview_2d->pipeline, app.look, 4, BackgroundMode::None);
    ASSERT_TRUE(atlas) << atlas.error();
    EXPECT_TRUE(*rgba == *atlas) << "the client gets the atlas of the look and grid";

    // Each click publishes again, raising the id by one.
    ui.click(app, "Send to Roblox");
    EXPECT_EQ(link_probe_get("/tavrelin/id"), "{\"id\":2}");
    EXPECT_EQ(app.status, "Sent Camp_fire__2 to Studio (#2).");
}

}  // namespace
