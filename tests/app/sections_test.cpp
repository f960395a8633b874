// The effect's parameter sections: which show for which effect, what every row is called,
// sliders that put stored values into range only once drawn, the colour buttons' bytes
// and the seed row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "editor_fixture.h"
#include "panel_sections.h"
#include "app/section_rules.h"
#include "support/ui_driver.h"

namespace {

// A quiet NaN, used below for values that are neither inside nor outside a range.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const ImVec2 nowhere(5, 2990);  // a point over no widget

using Labels = std::vector<std::string>;

// The generic labels per effect, in the order Flow, Width, Height, Distortion, Wisps,
// Softness, Body, Rim, Streaks, Core.
struct EffectLabels {
    // The effect id that is set into look.effect before the labels are checked.
    std::uint32_t effect;
    std::array<const char*, 10> generic;
};
// Id 11 has no row here, so the sections test does not check it.
const EffectLabels label_table[] = {
    {0, {"Flow", "Width", "Height", "Distortion", "Wisps", "Softness", "Body", "Rim", "Streaks", "Core"}},
    {1, {"Churn", "Thickness", "Reach", "Distortion", "Break-up", "Softness", "Trail", "Rim", "Streaks", "Start Size"}},
    {2, {"Flow", "Radius", "Stretch", "Swirl", "Flares", "Softness", "Body", "Rim", "Streaks", "Core"}},
    {3, {"Bursts", "Length", "Reach", "Gravity", "Count", "Thickness", "Body", "Halo", "Streaks", "Start Radius"}},
    {4, {"Rise", "Size", "Stretch", "Billow", "Puffs", "Softness", "Body", "Rim", "Light", "Core"}},
    {5, {"Flow", "Thickness", "Radius", "Wobble", "Break-up", "Softness", "Body", "Blade Edge", "Speed Lines",
         "Tail Length"}},
    {6, {"Strikes", "Thickness", "Length", "Jaggedness", "Branches", "Softness", "Body", "Halo", "Streaks", "Core"}},
    {7, {"Rises per Loop", "Size", "Rise", "Wobble", "Count", "Softness", "Fill", "Rim", "Streaks", "Highlight"}},
    {8, {"Splashes", "Drop Size", "Height", "Spread", "Drops", "Softness", "Body", "Highlight", "Streaks", "Jet"}},
    {9, {"Roll", "Width", "Height", "Billow", "Skirt", "Softness", "Smoke", "Rim", "Light", "Heat"}},
    {10, {"Speed", "Spread", "Reach", "Turbulence", "Tongues", "Softness", "Smoke", "Rim", "Streaks", "Core Heat"}},
    // Beyond Breath the labels stay generic.
    {12, {"Flow", "Width", "Height", "Distortion", "Wisps", "Softness", "Body", "Rim", "Streaks", "Core"}},
};

// What the panel must show for an effect: the sections in order with their labels.
std::vector<DrawnSection> expected_sections(const EffectLabels& e, bool toon) {
    // Builds the sections the panel must show for one effect, in order.
    const auto& g = e.generic;
    std::vector<DrawnSection> s;
    // Motion is always first; only its first label depends on the effect.
    s.push_back({"Motion", {g[0], "Flicker", "Loop (s)"}});
    Labels shape = {g[1], g[2], g[3], g[4], g[5]};
    // Only effect 0 adds further shape rows after the five generic ones.
    if (e.effect == 0)
        shape.insert(shape.end(), {"Tongues", "Lean", "Taper", "Variation", "Hook", "Sway", "Merge", "Root Fade"});
    s.push_back({"Shape", shape});
    // The Glow section belongs to effects 0, 1, 2, 4, 5, 9 and 10 only.
    if (e.effect <= 2 || e.effect == 4 || e.effect == 5 || e.effect == 9 || e.effect == 10)
        s.push_back({"Glow", {"Halo Size", "Halo Strength", "Dark Core"}});
    if (e.effect == 0) s.push_back({"Wisps", {"Count", "Length", "Curl"}});
    if (e.effect == 9)
        s.push_back({"Explosion", {"Skirt (0 = none)", "Skirt Height", "Skirt Size", "Skirt Thickness", "Skirt Noise"}});
    if (e.effect == 5)
        s.push_back({"Slash", {"Span (deg)", "Angle (deg)", "Squash", "Direction", "Sweep", "Blade Taper", "Inner Fade",
                               "Dissolve", "Echoes", "Echo Gap"}});
    s.push_back({"Look", {g[6], g[7], g[8], g[9], "Glow"}});
    // Cartoon adds its three rows only while toon is on.
    s.push_back({"Style", toon ? Labels{"Cartoon", "Bands", "Outline", "Outline colour"} : Labels{"Cartoon"}});
    s.push_back({"Colour ramp", {"Dark", "Mid", "Bright", "Core", "Seed"}});
    return s;
}

// A byte is round(x * 255), with halves going up, then held in 0..255. For example, 0.5 gives
// 127.5, which becomes 128. 0.0019 gives 0.48, which becomes 0, while 0.002 gives 0.51, which
// becomes 1. 0.25 gives 63.75, which becomes 64, and 0.998 gives 254.49, which becomes 254. Going
// back, colour_from_bytes divides each byte by 255.
TEST(SectionRules, ColourBytesRoundHalvesUpAndClampWithNanAsZero) {
    const struct {
        float in;
        int byte;
    } cases[] = {
        {0.5f, 128}, {0.0f, 0}, {1.0f, 255}, {-0.2f, 0}, {1.3f, 255}, {nan, 0},
        {-std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::infinity(), 255},
        {0.0019f, 0}, {0.002f, 1}, {0.25f, 64}, {0.998f, 254},
    };
    for (const auto& c : cases) EXPECT_EQ(int(colour_byte(c.in)), c.byte) << c.in;
    EXPECT_EQ(colour_from_bytes({128, 0, 255}), (Float3{128.0f / 255.0f, 0.0f, 1.0f}));
}

// The seed is the nanoseconds within the second, mod 99000, divided by 100. So 123456789 gives
// 37.89, and 98999 gives the largest seed, 989.99. A whole second gives 0.
TEST(SectionRules, RandomizedSeedIsTheSubSecondNanosecondsModuloAndSevenBefore1970) {
    using namespace std::chrono;
    const system_clock::time_point epoch{};
    EXPECT_EQ(randomized_seed(epoch + seconds(1700000000) + nanoseconds(123456789)), 37.89f);  // 123456789 mod 99000 = 3789
    EXPECT_EQ(randomized_seed(epoch + nanoseconds(98999)), 989.99f);
    EXPECT_EQ(randomized_seed(epoch + seconds(5)), 0.0f);
    EXPECT_EQ(randomized_seed(epoch - seconds(1)), 0.07f);
    EXPECT_EQ(randomized_seed(epoch - nanoseconds(1)), 0.07f);
}

using Sections = EditorTest;

// One driver and one App serve every effect and both toon states, so each frame also relabels from
// the previous effect.
TEST_F(Sections, EveryEffectShowsItsSectionsWithItsOwnLabels) {
    App app = make_app();
    UiDriver ui;
    for (const bool toon : {false, true}) {
        for (const EffectLabels& e : label_table) {
            app.look.effect = e.effect;
            app.look.toon = toon;
            ui.frame(app);
            EXPECT_EQ(drawn_sections(ui), expected_sections(e, toon)) << "effect " << e.effect << " toon " << toon;
        }
    }
}

// Smoke's first Motion row is Rise; clicking Bubbles makes it effect 7. The value is kept, and two
// more frames of sliders must not move any field.
TEST_F(Sections, SwitchingTheEffectRelabelsWithoutChangingAValue) {
    App app = make_app();
    app.look.effect = 4;  // Smoke
    app.look.flow = 1.25f;
    UiDriver ui;
    ui.frame(app);
    ASSERT_TRUE(ui.find("Rise"));
    EXPECT_EQ(ui.beside("Rise")->text, "1.25");
    ui.click(app, "Bubbles");
    const Params before = app.look;
    EXPECT_EQ(app.look.effect, 7u);
    EXPECT_EQ(app.look.flow, 1.25f);
    ASSERT_TRUE(ui.find("Rises per Loop")) << "relabelled in the frame of the click";
    EXPECT_EQ(ui.beside("Rises per Loop")->text, "1.25");
    EXPECT_EQ(drawn_sections(ui)[0].labels[0], "Rises per Loop");
    ui.frames(app, 2);
    EXPECT_TRUE(params_eq(app.look, before));
}

// Effect 9 with toon gives the longest labels. Colour ramp and Style are skipped because their
// controls are swatches and a checkbox, not centred sliders.
TEST_F(Sections, SlidersLineUpAndFillTheSecondColumnInEverySection) {
    App app = make_app();
    app.look.effect = 9;  // the longest labels: "Skirt (0 = none)", "Skirt Thickness"
    app.look.toon = true;
    UiDriver ui;
    ui.frame(app);
    const float left = ui.find("Preset")->min.x;
    std::optional<float> centre;
    for (const DrawnSection& section : drawn_sections(ui)) {
        if (section.name == "Colour ramp" || section.name == "Style") continue;  // swatches, checkbox
        for (std::size_t i = 0; i < section.labels.size(); ++i) {
            const auto label = find_after(ui, section.name, section.labels[i]);
            ASSERT_TRUE(label) << section.labels[i];
            const auto value = ui.beside(*label);
            ASSERT_TRUE(value) << section.labels[i];
            // Each value must start more than 10 points right of its label's end.
            EXPECT_LT(label->max.x + 10, value->min.x) << section.labels[i];
            if (!centre) centre = value->centre().x;
            EXPECT_NEAR(value->centre().x, *centre, 1.0f) << section.labels[i] << " is out of line";
        }
    }
    ASSERT_TRUE(centre);
    // Centred in a slider that runs from the second column (10 points right of the
    // longest label) to the panel's right edge, where the seed row's button ends too.
    const float second_column = left + ImGui::CalcTextSize("Skirt (0 = none)").x + 10;
    // The button's text ends inside its frame, so the frame padding is added to reach the panel's
    // edge.
    const float right = ui.find("Randomize")->max.x + ImGui::GetStyle().FramePadding.x;
    EXPECT_NEAR(*centre, (second_column + right) / 2, 2.0f);
}

// Clicking a header closes only that section, and it stays closed over later frames until it is
// clicked again.
TEST_F(Sections, SectionsRememberBeingClosedAndTheirRowsWait) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    ui.click(app, "Motion");
    EXPECT_FALSE(ui.shows("Flicker"));
    EXPECT_TRUE(ui.shows("Width")) << "only that section closes";
    ui.frames(app, 2);
    EXPECT_FALSE(ui.shows("Flicker")) << "stays closed";
    ui.click(app, "Motion");
    EXPECT_TRUE(ui.shows("Flicker"));
}

TEST_F(Sections, SlidersPutStoredValuesIntoRangeOnlyOnceDrawn) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    ui.click(app, "Motion");  // closed
    app.look.flow = 10.0f;          // as read from a file
    app.look.glow = 0.05f;
    app.look.flicker = 0.3333f;     // inside: never touched
    app.look.effect = 4;            // Smoke: no Wisps section
    app.look.wisp_count = 20.0f;
    ui.frames(app, 2);
    EXPECT_EQ(app.look.flow, 10.0f) << "its section is closed";
    EXPECT_EQ(app.look.glow, 0.1f) << "the Look section is open";
    EXPECT_EQ(app.look.wisp_count, 20.0f) << "no Wisps section for Smoke";
    ui.click(app, "Motion");
    EXPECT_EQ(app.look.flow, 4.0f);
    EXPECT_EQ(app.look.flicker, 0.3333f);

    app.look.loop_len = -1.0f;
    app.look.softness = nan;  // not a value of the range either way: left as it is
    ui.frame(app);
    EXPECT_EQ(app.look.loop_len, 0.25f);
    EXPECT_TRUE(std::isnan(app.look.softness));
}

TEST_F(Sections, BothSkirtSlidersEditTheSameValue) {
    App app = make_app();
    app.look.effect = 9;
    app.look.wisps = 0.5f;
    UiDriver ui;
    ui.frame(app);
    ASSERT_TRUE(ui.find("Skirt"));
    ASSERT_TRUE(ui.find("Skirt (0 = none)"));
    for (const char* label : {"Skirt", "Skirt (0 = none)"}) {
        const float before = app.look.wisps;
        const TextRun value = *ui.beside(label);
        // label[5] is the terminator in "Skirt" but a space in "Skirt (0 = none)". So the short
        // label drags right by 40 and the long one left by 60; each drag must move the shared
        // value.
        ui.drag(app, value.centre(), ImVec2(label[5] ? -60.0f : 40.0f, 0));
        EXPECT_NE(app.look.wisps, before) << label;
        ui.move_to(app, nowhere);
        // With the pointer away, both rows show the same text for the one field.
        EXPECT_EQ(ui.beside("Skirt")->text, ui.beside("Skirt (0 = none)")->text);
    }
}

TEST_F(Sections, CartoonRowsFollowTheCheckboxInTheFrameOfTheClickAndKeepTheirValues) {
    App app = make_app();
    app.look.bands = 4.5f;
    UiDriver ui;
    ui.frame(app);
    EXPECT_FALSE(ui.shows("Bands"));
    // The checkbox's text is "flat bands + outline"; its rows appear or vanish in the same frame,
    // and bands keeps 4.5 while hidden.
    ui.click(app, "flat bands + outline");
    EXPECT_TRUE(app.look.toon);
    EXPECT_TRUE(ui.shows("Bands"));
    EXPECT_TRUE(ui.shows("Outline"));
    EXPECT_TRUE(ui.shows("Outline colour"));
    ui.click(app, "flat bands + outline");
    EXPECT_FALSE(app.look.toon);
    EXPECT_FALSE(ui.shows("Bands"));
    EXPECT_FALSE(ui.shows("Outline colour"));
    EXPECT_EQ(app.look.bands, 4.5f);
}

TEST_F(Sections, SlashDirectionIsACheckboxNamedFlip) {
    App app = make_app();
    app.look.effect = 5;
    UiDriver ui;
    ui.frame(app);
    const auto flip = find_after(ui, "Direction", "flip");
    ASSERT_TRUE(flip);
    // The flip checkbox shares the Direction row, within 2 points vertically.
    EXPECT_NEAR(flip->centre().y, ui.find("Direction")->centre().y, 2);
    ui.click(app, "flip");
    EXPECT_TRUE(app.look.slash_flip);
}

// The seed is held to 0..999, flicker to at most 1, and the loop to at least 0.25.
TEST_F(Sections, TypedValuesAreHeldInTheRowsRangeFromTheFrameOfTheTyping) {
    const struct {
        const char* label;
        bool double_click;  // else a Ctrl+click
        const char* typed;
        float Params::*field;
        float held;
    } cases[] = {
        {"Seed", false, "5000", &Params::seed, 999.0f},
        {"Seed", true, "-7", &Params::seed, 0.0f},  // a drag value takes a double-click too
        {"Flicker", false, "5", &Params::flicker, 1.0f},
        {"Loop (s)", false, "0", &Params::loop_len, 0.25f},
    };
    App app = make_app();
    UiDriver ui;
    for (const auto& c : cases) {
        ui.frames(app, 30);  // no double click with the last case's clicks
        const auto label = ui.find(c.label);
        ASSERT_TRUE(label) << c.label;
        type_into_value(ui, app, ui.beside(*label)->centre(), c.typed, c.double_click);
        // Everything laid out after the row (the preview, a send) sees the value of this frame.
        EXPECT_EQ(app.look.*c.field, c.held) << c.label << " typed " << c.typed;
        ui.key(app, ImGuiKey_Enter);
        ui.frame(app);
        EXPECT_EQ(app.look.*c.field, c.held) << c.label << " typed " << c.typed;
    }
}

class ColourButtons : public EditorTest {
protected:
    // A point inside the swatch of the row labelled `label` (the seed's drag value starts
    // where every control of the ramp does).
    ImVec2 swatch(const char* label) {
        ui_.frame(app_);
        // "Core" can also label a Look row, which comes first, so index 1 picks the ramp's Core
        // row.
        const TextRun row = *ui_.find(label, label == std::string("Core") ? 1 : 0);
        return ImVec2(ui_.beside("Seed")->min.x, row.centre().y);
    }
    // The tooltip of the swatch under the pointer (it shows on the second frame).
    bool tooltip_shows(const char* label, const char* bytes) {
        ui_.move_to(app_, swatch(label));
        ui_.frame(app_);
        return ui_.shows(bytes);
    }

    App app_ = make_app();
    UiDriver ui_;
};

// The tooltip shows bytes: -0.2 shows as 0, 1.3 as 255 and NaN as 0. The stored floats stay as
// they were.
TEST_F(ColourButtons, ShowTheStoredColourAsBytesAndLeaveItAsStored) {
    app_.look.colors[0] = {0.5f, 0.5f, 0.5f};
    app_.look.colors[1] = {-0.2f, 1.3f, nan};
    EXPECT_TRUE(tooltip_shows("Dark", "R: 128, G: 128, B: 128")) << ui_.describe();
    EXPECT_TRUE(tooltip_shows("Mid", "R: 0, G: 255, B: 0")) << ui_.describe();
    ui_.frames(app_, 3);
    EXPECT_EQ(app_.look.colors[0], (Float3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(app_.look.colors[1][0], -0.2f);
    EXPECT_EQ(app_.look.colors[1][1], 1.3f);
    EXPECT_TRUE(std::isnan(app_.look.colors[1][2]));
}

TEST_F(ColourButtons, OpeningThePickerChangesNothingAndAnEditStoresTheNewBytes) {
    app_.look.colors[0] = {0.5f, 0.5f, 0.5f};
    ui_.click_at(app_, swatch("Dark"));
    ui_.frame(app_);
    // The open picker shows its red value as "R:128" for a stored 0.5.
    ASSERT_TRUE(ui_.find("R:128")) << "the picker is open\n" << ui_.describe();
    ui_.click_at(app_, nowhere);
    ui_.frame(app_);
    EXPECT_FALSE(ui_.shows("R:128")) << "closed again";
    EXPECT_EQ(app_.look.colors[0], (Float3{0.5f, 0.5f, 0.5f})) << "opened and closed without a change";

    ui_.click_at(app_, swatch("Dark"));
    ui_.frame(app_);
    ui_.drag(app_, ui_.find("R:128")->centre(), ImVec2(30, 0));
    const Float3 stored = app_.look.colors[0];
    // Rounding back to a byte shows the stored red is exactly byte / 255; green and blue are
    // re-stored as 128/255, no longer 0.5.
    const int red = int(std::lround(stored[0] * 255.0f));
    EXPECT_GT(red, 128);
    EXPECT_EQ(stored[0], float(red) / 255.0f);
    EXPECT_EQ(stored[1], 128.0f / 255.0f) << "every component becomes its byte / 255";
    EXPECT_EQ(stored[2], 128.0f / 255.0f);
}

TEST_F(ColourButtons, TheOutlineColourIsAButtonToo) {
    app_.look.toon = true;
    app_.look.outline_color = {1.0f, 0.0f, 0.25f};
    ui_.frame(app_);
    const TextRun row = *ui_.find("Outline colour");
    ui_.move_to(app_, ImVec2(ui_.beside("Seed")->min.x, row.centre().y));
    ui_.frame(app_);
    // 0.25 x 255 = 63.75, which shows as 64.
    EXPECT_TRUE(ui_.shows("R: 255, G: 0, B: 64")) << ui_.describe();
}

// Seeds stay below 990 because the largest possible seed is 989.99. The 2 ms sleeps let the clock
// move between clicks.
TEST_F(Sections, RandomizeDrawsASeedBelow990FromTheClockAndTheSeedDragStopsAt999) {
    App app = make_app();
    UiDriver ui;
    ui.frame(app);
    std::vector<float> seeds;
    for (int i = 0; i < 3; ++i) {
        ui.click(app, "Randomize");
        seeds.push_back(app.look.seed);
        EXPECT_GE(app.look.seed, 0.0f);
        EXPECT_LT(app.look.seed, 990.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(seeds[0] != seeds[1] || seeds[1] != seeds[2]) << "the clock moved between clicks";

    app.look.seed = 995.0f;
    ui.frame(app);
    const TextRun value = *ui.beside("Seed");
    EXPECT_EQ(value.text, "995.00");
    ui.drag(app, value.centre(), ImVec2(30, 0));  // 0.1 per point: 3 more, held at 999
    EXPECT_EQ(app.look.seed, 998.0f);
    ui.frames(app, 30);  // a second press at once would be a double click: typing
    ui.drag(app, value.centre(), ImVec2(200, 0));
    // 998 plus 200 points at 0.1 each would be 1018, which is held at 999.
    EXPECT_EQ(app.look.seed, 999.0f);
}

}  // namespace
