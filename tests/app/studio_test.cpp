// Send to Roblox and Live: what one send publishes on the link, the Studio row, and the
// Live resend's throttle run on instants the test chooses.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/base64.h"
#include "editor_fixture.h"
#include "gpu/fx_render.h"
#include "json/json_parse.h"
#include "mesh/mesh_payload.h"
#include "app/studio.h"
#include "support/ui_driver.h"

namespace {

using namespace std::chrono_literals;

// The JSON object the link would answer "/tavrelin/latest" with.
json::Object published(LinkState& link) {
    // The shared pointer is copied under the lock and parsed after it is released, so the lock is
    // held only for the copy. A send must have set latest first.
    std::shared_ptr<const std::string> text;
    {
        std::lock_guard lock(link.mutex);
        text = link.latest;
    }
    auto value = json::parse(*text);
    // A parse failure is recorded as a test failure and an empty object is returned so the caller
    // can go on.
    if (!value) {
        ADD_FAILURE() << value.error();
        return {};
    }
    return value->as_object();
}

std::vector<std::uint8_t> decoded_rgba(const json::Object& payload) {
    // On a bad payload the result is empty, which differs from any rendered atlas.
    auto bytes = base64_decode(payload.at("rgba").as_string());
    if (!bytes) ADD_FAILURE() << bytes.error();
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Every test runs on the GPU with the preview's objects made (one frame) and the clock
// stopped, so that no frame asks for another unless Live does.
class Studio : public GpuEditorTest {
protected:

    // Dereferences the expected and then the pointer inside it, so it needs a running link.
    LinkState& link() { return **app_.studio_link; }
    // last_id counts the publishes, starting at 0.
    std::uint64_t sends() { return link().last_id; }
    void send() { send_to_studio(app_); }
    // One Live check at `now`; returns the frame's requests.
    FrameHandle live_at(EditorClock::time_point now) {
        FrameHandle frame;
        live_resend(app_, frame, now);
        return frame;
    }

    // One fixed start; every Live instant in the tests is an offset from it.
    const EditorClock::time_point t0_ = EditorClock::now();
};

// fps is frames over the sent loop: grid 8 over 2 s is 64 / 2 = 32, and grid 1 over 1.5 s is 1 /
// 1.5. Loop lengths of 0.05 and NaN are sent as 0.1, so grid 4 gives 16 / 0.1 = 160. Blanks and
// "!" become "_", an empty name stays empty, and Additive blend sends additive true.
TEST_F(Studio, PayloadCarriesTheAtlasAndTheFlipbookFacts) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* preset;
        const char* name;
        std::uint32_t grid;
        float loop_len;
        BackgroundMode blend;
        const char* sent_name;
        float loop;  // what the payload says
        float fps;
        bool additive;
    } cases[] = {
        {"Spirit Flame", "Spirit Flame", 8, 2.0f, BackgroundMode::Additive, "Spirit_Flame", 2.0f, 32.0f, true},
        {"Campfire", "", 8, 2.0f, BackgroundMode::Additive, "", 2.0f, 32.0f, true},
        {"Campfire", "Fire 2!", 1, 1.5f, BackgroundMode::Additive, "Fire_2_", 1.5f, 1.0f / 1.5f, true},
        {"Toon Boom", "Boom", 4, 0.05f, BackgroundMode::Additive, "Boom", 0.1f, 16.0f / 0.1f, true},
        {"Toon Boom", "Boom", 2, nan, BackgroundMode::Additive, "Boom", 0.1f, 4.0f / 0.1f, true},
        {"Spirit Flame", "Spirit Flame", 8, 2.0f, BackgroundMode::Normal, "Spirit_Flame", 2.0f, 32.0f, false},
    };
    // Ids keep rising across cases on the one link, so the expected id counts every send.
    std::uint64_t expected_id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " grid " + std::to_string(c.grid));
        app_.look = builtin(c.preset);
        app_.look.name = c.name;
        app_.look.loop_len = c.loop_len;
        app_.grid = c.grid;
        app_.preview_blend = c.blend;
        send();
        ++expected_id;

        EXPECT_EQ(app_.status, "Sent " + std::string(c.sent_name) + " to Studio (#" +
                                   std::to_string(expected_id) + ").");
        const json::Object payload = published(link());
        EXPECT_EQ(payload.at("id").as_uint(), expected_id);
        EXPECT_EQ(payload.at("name").as_string(), c.sent_name);
        EXPECT_EQ(payload.at("grid").as_uint(), c.grid);
        EXPECT_EQ(payload.at("frames").as_uint(), c.grid * c.grid);
        EXPECT_EQ(payload.at("fps").as_double(), double(c.fps));
        EXPECT_EQ(payload.at("loop").as_double(), double(c.loop));
        EXPECT_EQ(payload.at("size").as_uint(), 1024u);
        EXPECT_EQ(payload.at("additive").as_bool(), c.additive);
        // The texture view sends no ribbon.
        EXPECT_FALSE(payload.contains("mesh"));
        // The picture is the straight-alpha atlas of the same look and grid.
        const auto atlas = render_atlas(app_.preview_2d->pipeline, app_.look, c.grid, BackgroundMode::None);
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(decoded_rgba(payload) == *atlas) << "the sent picture differs from the atlas";

        // The record holds what was sent (a NaN look never compares equal, so field by field).
        ASSERT_TRUE(app_.last_sent);
        EXPECT_EQ(app_.last_sent->look.name, c.name) << "the name as typed";
        // Compared as bits so a NaN loop length matches itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(app_.last_sent->look.loop_len), std::bit_cast<std::uint32_t>(c.loop_len));
        EXPECT_EQ(app_.last_sent->grid, c.grid);
        EXPECT_EQ(app_.last_sent->preview_blend, c.blend);
        EXPECT_FALSE(app_.last_sent->mesh_tab);
    }
}

TEST_F(Studio, MeshViewSendsTheRibbonAlongAndTheTextureViewDropsIt) {
    app_.mesh_tab = true;
    app_.look.mesh.segments = 24;  // the ribbon is the look's own
    send();
    EXPECT_EQ(app_.status, "Sent Campfire with its ribbon to Studio (#1).");
    json::Object payload = published(link());
    ASSERT_TRUE(payload.contains("mesh"));
    // The mesh member written compactly must equal mesh_payload of the look's own ribbon.
    EXPECT_EQ(json::write_compact(payload.at("mesh")), mesh_payload(app_.look.mesh));
    EXPECT_TRUE(app_.last_sent->mesh_tab);

    // Back on the texture view the next send drops the ribbon and records the view.
    app_.mesh_tab = false;
    send();
    EXPECT_EQ(app_.status, "Sent Campfire to Studio (#2).");
    payload = published(link());
    EXPECT_FALSE(payload.contains("mesh"));
    EXPECT_FALSE(app_.last_sent->mesh_tab);
}

TEST_F(Studio, EachClickPublishesAgainWithTheSamePictureAndSettings) {
    ui_.frame(app_);
    ui_.click(app_, "Send to Roblox");
    EXPECT_EQ(app_.status, "Sent Campfire to Studio (#1).");
    json::Object first = published(link());
    ui_.click(app_, "Send to Roblox");
    EXPECT_EQ(sends(), 2u);
    EXPECT_EQ(app_.status, "Sent Campfire to Studio (#2).");
    json::Object second = published(link());
    EXPECT_EQ(second.at("id").as_uint(), 2u);
    // With the ids removed the two payloads must write out identically.
    first.erase("id");
    second.erase("id");
    EXPECT_EQ(json::write_compact(json::Value::object(first)), json::write_compact(json::Value::object(second)))
        << "only the number differs";
}

using StudioRow = EditorTest;  // one UI driver per test: these bring their own

TEST_F(StudioRow, SendIsDisabledWithoutAGpu) {
    App without_gpu = make_app();
    UiDriver plain(false);
    plain.frame(without_gpu);
    ASSERT_TRUE(plain.find("Send to Roblox")) << plain.describe();
    EXPECT_TRUE(UiDriver::looks_disabled(*plain.find("Send to Roblox")));
    // A click on the disabled button neither publishes nor sets a status.
    plain.click(without_gpu, "Send to Roblox");
    EXPECT_EQ((**without_gpu.studio_link).last_id, 0u);
    EXPECT_EQ(without_gpu.status, "");
    // Even called directly, a send without a GPU does nothing.
    send_to_studio(without_gpu);
    EXPECT_EQ((**without_gpu.studio_link).last_id, 0u) << "no GPU: nothing at all";
    EXPECT_EQ(without_gpu.status, "");
}

TEST_F(StudioRow, SendIsEnabledFromTheFrameAfterThePreviewMadeItsObjects) {
    App app = make_app();
    UiDriver ui(true);
    ui.frame(app);  // the row is laid out before the preview makes its objects
    ASSERT_TRUE(ui.find("Send to Roblox"));
    EXPECT_TRUE(UiDriver::looks_disabled(*ui.find("Send to Roblox")));
    ui.frame(app);
    EXPECT_FALSE(UiDriver::looks_disabled(*ui.find("Send to Roblox")));
}

TEST_F(Studio, LiveCheckboxOnlyFlipsTheSwitchAndExplainsItself) {
    ui_.frame(app_);
    // Hovering the box shows its tooltip on the next frame.
    ui_.move_to(app_, ui_.find("Live")->centre());
    ui_.frame(app_);
    EXPECT_TRUE(ui_.shows("Sends again a moment after any setting changes")) << ui_.describe();
    ui_.click(app_, "Live");
    EXPECT_TRUE(app_.live_send);
    EXPECT_EQ(sends(), 0u) << "the click itself sends nothing";
    ui_.click(app_, "Live");
    EXPECT_FALSE(app_.live_send);
}

TEST_F(Studio, WithoutARunningLinkThereIsNoRowAndNothingSends) {
    // With the link failed to start, the row is gone and neither a send nor Live does anything.
    app_.studio_link = std::unexpected(std::string("Studio link: port 7831 is busy (Address already in use (os error 98))"));
    ui_.frame(app_);
    EXPECT_FALSE(ui_.shows("Send to Roblox"));
    EXPECT_FALSE(ui_.shows("Live"));
    send();
    EXPECT_EQ(app_.status, "");
    app_.live_send = true;
    const FrameHandle frame = live_at(t0_);
    // Live does not even start a wait, and asks for no later frame.
    EXPECT_FALSE(app_.changed_at) << "Live never looks without a link";
    EXPECT_FALSE(frame.redraw_after);
}

// A renderer with the atlas_renderer signature that always fails with a fixed message.
std::expected<RgbaRows, std::string> lost_device(const FxPipeline&, const Params&, std::uint32_t, BackgroundMode) {
    return std::unexpected(std::string("GPU device lost"));
}

TEST_F(Studio, FailedRenderReportsAndKeepsTheLastSend) {
    send();
    const LastSent before = *app_.last_sent;
    app_.look.name = "Changed";
    // changed_at is set so the test can show a failed send leaves the pending wait in place.
    app_.changed_at = t0_;
    app_.atlas_renderer = lost_device;
    send();
    // The renderer's message follows "Send failed: ".
    EXPECT_EQ(app_.status, "Send failed: GPU device lost");
    EXPECT_EQ(sends(), 1u) << "nothing published";
    // The record of the last send keeps the earlier look, not "Changed".
    EXPECT_TRUE(last_sent_eq(*app_.last_sent, before));
    EXPECT_EQ(app_.changed_at, t0_);
}

// ---- Live ----

TEST_F(Studio, LiveWaitsAQuarterSecondFromTheFirstUnsentChangeThenSendsOnce) {
    // With nothing sent yet, the first Live check counts the look as changed.
    app_.live_send = true;
    // Nothing sent yet counts as changed: the first look starts the wait.
    FrameHandle frame = live_at(t0_);
    EXPECT_EQ(app_.changed_at, t0_);
    // While waiting, Live asks for another frame 0.1 s later.
    EXPECT_EQ(frame.redraw_after, 0.1);
    EXPECT_EQ(sends(), 0u);

    app_.look.glow += 0.1f;  // a later change does not push the send back
    // At exactly 250 ms it is not yet due: the wait must be more than a quarter second.
    frame = live_at(t0_ + 250ms);
    EXPECT_EQ(frame.redraw_after, 0.1) << "0.25 s is not yet more than 0.25 s";
    EXPECT_EQ(app_.changed_at, t0_);
    EXPECT_EQ(sends(), 0u);

    // At 251 ms it sends once, clears changed_at and asks for one frame now instead of a later
    // one.
    frame = live_at(t0_ + 251ms);
    EXPECT_EQ(sends(), 1u) << "due";
    EXPECT_FALSE(frame.redraw_after);
    EXPECT_TRUE(frame.redraw_now) << "one more frame shows the new status line";
    EXPECT_FALSE(app_.changed_at);
    EXPECT_EQ(published(link()).at("name").as_string(), "Campfire");

    // In step: no sends, no frames.
    frame = live_at(t0_ + 2s);
    EXPECT_EQ(sends(), 1u);
    EXPECT_FALSE(frame.redraw_after);
    EXPECT_FALSE(frame.redraw_now);
    EXPECT_FALSE(app_.changed_at);

    // A clock that reads earlier than the change counts as no time passed.
    app_.grid = 4;
    // The change makes the 3 s check start the wait at 3 s; a check at 1 s reads earlier, counts
    // as no time passed, and keeps waiting.
    live_at(t0_ + 3s);
    frame = live_at(t0_ + 1s);
    EXPECT_EQ(frame.redraw_after, 0.1);
    EXPECT_EQ(sends(), 1u);
}

TEST_F(Studio, AnUndoneChangeKeepsItsInstantSoTheNextChangeIsDueAtOnce) {
    app_.live_send = true;
    send();
    app_.look.glow += 0.1f;
    // Starts the wait at t0 for the glow change.
    live_at(t0_);
    // Putting back the sent look makes Live in step: no frame is asked for, but changed_at stays
    // at t0.
    app_.look = app_.last_sent->look;  // undone
    const FrameHandle in_step = live_at(t0_ + 100ms);
    EXPECT_FALSE(in_step.redraw_after);
    EXPECT_EQ(app_.changed_at, t0_) << "not cleared by going back";

    app_.grid = 2;
    // A new change at 400 ms is already 400 ms past t0, more than 250 ms, so it sends on this
    // first check.
    live_at(t0_ + 400ms);
    EXPECT_EQ(sends(), 2u) << "due on its first frame";
    EXPECT_FALSE(app_.changed_at);
}

TEST_F(Studio, LiveOffKeepsTheWaitAndSwitchingItOnCanSendAtOnce) {
    app_.live_send = true;
    send();
    app_.preview_blend = BackgroundMode::Normal;
    // The blend change starts the wait at t0.
    live_at(t0_);
    // With Live off no frames are asked for and nothing sends, yet the wait's start is kept.
    app_.live_send = false;
    const FrameHandle off = live_at(t0_ + 1s);
    EXPECT_FALSE(off.redraw_after);
    EXPECT_EQ(sends(), 1u);
    EXPECT_EQ(app_.changed_at, t0_);

    app_.live_send = true;
    // Switched back on at 1 s, the kept start is long past, so it sends at once with Normal blend.
    live_at(t0_ + 1s);
    EXPECT_EQ(sends(), 2u);
    EXPECT_FALSE(published(link()).at("additive").as_bool());
}

TEST_F(Studio, OnlyTheLookGridBlendAndViewCountAsChanges) {
    app_.live_send = true;
    const struct {
        const char* what;
        void (*change)(App&);
        bool sends;
    } cases[] = {
        {"preview fps", [](App& a) { a.preview_fps = 12; }, false},
        {"time", [](App& a) { a.play_time = 0.7f; }, false},
        {"playing", [](App& a) { a.playing = !a.playing; }, false},
        {"seamless loop", [](App& a) { a.seamless_loop = !a.seamless_loop; }, false},
        {"as flipbook", [](App& a) { a.as_flipbook = !a.as_flipbook; }, false},
        {"name", [](App& a) { a.look.name += "!"; }, true},
        {"effect value", [](App& a) { a.look.core += 0.05f; }, true},
        {"ribbon", [](App& a) { a.look.mesh.spin += 10; }, true},
        {"grid", [](App& a) { a.grid = a.grid == 8 ? 4 : 8; }, true},
        {"blend", [](App& a) { a.preview_blend = a.preview_blend == BackgroundMode::Additive ? BackgroundMode::Normal : BackgroundMode::Additive; }, true},
        {"view", [](App& a) { a.mesh_tab = !a.mesh_tab; }, true},
    };
    // Each case starts in step with a send, makes its change, then checks twice one second apart:
    // the first check waits only if the change counts, the second sends it.
    auto now = t0_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        send();
        const std::uint64_t before = sends();
        c.change(app_);
        const FrameHandle first = live_at(now += 1s);
        EXPECT_EQ(first.redraw_after.has_value(), c.sends);
        live_at(now += 1s);
        EXPECT_EQ(sends(), before + (c.sends ? 1 : 0));
        // Cleared either way: after a send for counting changes, never set for the others.
        EXPECT_FALSE(app_.changed_at);
    }
}

TEST_F(Studio, OneStepWhilePausedSendsAboutAThirdOfASecondLater) {
    app_.live_send = true;
    send();
    ui_.frame(app_);
    // In step and paused, the second frame asks for nothing.
    const FrameHandle idle = ui_.frame(app_);
    EXPECT_FALSE(idle.redraw_after || idle.redraw_now) << "in step, paused: no frames";

    // Clicking the Orb chip sets effect 2, and that frame's Live check starts the wait.
    ui_.click(app_, "Orb");  // one edit of the look through the panel
    ASSERT_EQ(app_.look.effect, 2u);
    ASSERT_TRUE(app_.changed_at) << "the frame of the edit starts the wait";
    const EditorClock::time_point changed = *app_.changed_at;
    // The frames Live asked for come every 100 ms.
    EXPECT_EQ(live_at(changed + 100ms).redraw_after, 0.1);
    EXPECT_EQ(live_at(changed + 200ms).redraw_after, 0.1);
    EXPECT_EQ(sends(), 1u);
    const FrameHandle due = live_at(changed + 300ms);
    EXPECT_EQ(sends(), 2u);
    EXPECT_FALSE(due.redraw_after);
    EXPECT_EQ(published(link()).at("id").as_uint(), 2u);
    const FrameHandle after = live_at(changed + 400ms);
    EXPECT_FALSE(after.redraw_after || after.redraw_now) << "in step again: no more frames";
}

// Counts calls to counted_failure; reset at the start of the test that uses it.
int failed_renders = 0;
std::expected<RgbaRows, std::string> counted_failure(const FxPipeline&, const Params&, std::uint32_t, BackgroundMode) {
    ++failed_renders;
    return std::unexpected(std::string("out of memory"));
}

TEST_F(Studio, LiveRetriesEveryFrameAfterAFailedRenderUntilASendGoesThrough) {
    app_.live_send = true;
    app_.atlas_renderer = counted_failure;
    failed_renders = 0;
    // Starts the wait at t0.
    live_at(t0_);
    // At 300 ms it is due; the render fails and one frame is asked for to show the new status.
    EXPECT_TRUE(live_at(t0_ + 300ms).redraw_now) << "a frame to show the failure";
    // The same failure leaves the status unchanged, so no frame is asked for.
    EXPECT_FALSE(live_at(t0_ + 310ms).redraw_now) << "the same report asks for nothing";
    live_at(t0_ + 320ms);
    // Three due checks, three render tries: each due frame tries again.
    EXPECT_EQ(failed_renders, 3) << "one try per due frame";
    EXPECT_EQ(app_.status, "Send failed: out of memory");
    // changed_at stays set and last_sent stays empty, so the next due frame retries.
    EXPECT_EQ(app_.changed_at, t0_);
    EXPECT_FALSE(app_.last_sent);
    EXPECT_EQ(sends(), 0u);

    // With the real renderer back, the next check sends and clears the wait.
    app_.atlas_renderer = render_atlas;
    live_at(t0_ + 330ms);
    EXPECT_EQ(sends(), 1u);
    EXPECT_EQ(app_.status, "Sent Campfire to Studio (#1).");
    EXPECT_FALSE(app_.changed_at);
}

TEST_F(Studio, LiveWithoutAGpuWaitsQuietly) {
    App app = make_app();  // no frame with a GPU: no preview objects
    app.live_send = true;
    FrameHandle frame;
    // No preview objects exist, so Live starts the wait at t0 but never sends.
    live_resend(app, frame, t0_);
    FrameHandle due;
    live_resend(app, due, t0_ + 1s);
    // At 1 s it is due yet asks for no frames and sets no status.
    EXPECT_FALSE(due.redraw_now || due.redraw_after) << "nothing to show, nothing to wait for";
    EXPECT_EQ((**app.studio_link).last_id, 0u);
    EXPECT_EQ(app.status, "");
    EXPECT_EQ(app.changed_at, t0_);
}

}  // namespace
