// The Mesh tab's sections: the shape choice, the rows of each kind, integer sliders and
// drag values, the shared start height, the two switches and their hover texts.
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "panel_sections.h"
#include "support/ui_driver.h"

namespace {

const ImVec2 nowhere(5, 2990);  // a point over no widget

using Labels = std::vector<std::string>;

// These rows follow the shape's own rows for every kind.
const Labels common_rows = {"Width", "Taper Start", "Taper End", "Twist", "Ragged Edge", "Segments", "Edge Seed"};

// The labels of the "Path" grid, under the shape choice.
Labels path_labels(const UiDriver& ui) {
    // An empty list means no Path section was drawn.
    for (const DrawnSection& s : drawn_sections(ui))
        if (s.name == "Path") return s.labels;
    return {};
}

Labels with_common(Labels rows) {
    rows.insert(rows.end(), common_rows.begin(), common_rows.end());
    return rows;
}

// The expected labels of the Path grid for each shape, in the order they are drawn.
const Labels spiral = with_common({"Turns", "Radius Bottom", "Radius Top", "Start Height", "Rise", "Strands"});
const Labels ring = with_common({"Radius", "Height", "Arc", "Tilt", "Strands"});
const Labels curve = with_common({"Start", "Handle 1", "Handle 2", "End"});

class MeshSections : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Only the Mesh tab draws these sections. Tests that need the Texture tab turn this off
        // themselves.
        app_.mesh_tab = true;
    }
    // Clicks a shape choice and moves the pointer off it, so selection shows plainly.
    void choose(const char* kind) {
        ui_.click(app_, kind);
        // While the pointer rests on a chip, its hover colour can hide whether it is selected.
        ui_.move_to(app_, nowhere);
    }
    // The value box right of the `label` that follows the "Path" header.
    TextRun path_value(const char* label) {
        // Only a row after the Path header counts, so a label that also appears earlier does not
        // match.
        const auto row = find_after(ui_, "Path", label);
        EXPECT_TRUE(row) << label << "\n" << ui_.describe();
        // The value box is the run just to the right of the row's label. It is dereferenced
        // without a check.
        return *ui_.beside(*row);
    }

    App app_ = make_app();
    UiDriver ui_;
};

TEST_F(MeshSections, OnlyTheMeshTabShowsThemAndTheExportButton) {
    app_.mesh_tab = false;
    ui_.frame(app_);
    // On the Texture tab none of the mesh widgets show, but the texture's Export button does.
    for (const char* text : {"Path", "Mesh Look", "Spiral", "Export Mesh (.obj)..."}) EXPECT_FALSE(ui_.shows(text)) << text;
    EXPECT_TRUE(ui_.shows("Export"));
    app_.mesh_tab = true;
    ui_.frame(app_);
    for (const char* text : {"Path", "Mesh Look", "Spiral", "Export Mesh (.obj)..."}) EXPECT_TRUE(ui_.shows(text)) << text;
    const auto sections = drawn_sections(ui_);
    ASSERT_GE(sections.size(), 2u);
    // Path comes second to last and Mesh Look last; the colour ramp comes before them.
    EXPECT_EQ(sections[sections.size() - 2].name, "Path") << "after Colour ramp";
    EXPECT_EQ(sections.back(), (DrawnSection{"Mesh Look", {"Spin (deg/s)", "Scroll", "Repeat", "Opacity"}}));
    // The mesh export button comes below the texture size line.
    EXPECT_GT(ui_.find("Export Mesh (.obj)...")->min.y, ui_.find("1024 x 1024, 64 frames of 128 px")->max.y);

    ui_.move_to(app_, ui_.find("Export Mesh (.obj)...")->centre());
    ui_.frame(app_);
    EXPECT_TRUE(ui_.shows("The ribbon, both faces, in studs"));
}

TEST_F(MeshSections, EachKindShowsItsRowsAndAClickSwitchesThemAtOnce) {
    ui_.move_to(app_, nowhere);
    EXPECT_EQ(path_labels(ui_), spiral);
    // The shape choice sits above the first spiral row.
    EXPECT_LT(find_after(ui_, "Path", "Curve")->max.y, find_after(ui_, "Path", "Turns")->min.y) << "choice first";
    EXPECT_TRUE(ui_.selected("Spiral"));
    EXPECT_FALSE(ui_.selected("Ring"));

    // Strands is set before switching to Curve, which has no Strands row, to show the value
    // survives.
    app_.look.mesh.strands = 3;
    ui_.click(app_, "Curve");
    EXPECT_EQ(app_.look.mesh.kind, 2u);
    // The rows change in the very frame of the click, not one frame later.
    EXPECT_EQ(path_labels(ui_), curve) << "in the frame of the click";
    ui_.move_to(app_, nowhere);
    EXPECT_TRUE(ui_.selected("Curve"));
    EXPECT_EQ(app_.look.mesh.strands, 3u);

    choose("Ring");
    EXPECT_EQ(app_.look.mesh.kind, 1u);
    EXPECT_EQ(path_labels(ui_), ring);
    EXPECT_EQ(path_value("Strands").text, "3") << "the strands come back as they were";

    // A kind outside 0..2 gives the spiral's rows, but no chip is shown as selected.
    app_.look.mesh.kind = 5;  // read from a file: built as a spiral
    ui_.frame(app_);
    EXPECT_EQ(path_labels(ui_), spiral);
    for (const char* kind : {"Spiral", "Ring", "Curve"}) EXPECT_FALSE(ui_.selected(kind)) << kind;
}

TEST_F(MeshSections, IntegerSlidersPutStoredCountsIntoRangeOnlyWhereDrawn) {
    app_.mesh_tab = false;
    // Values out of range on purpose. They stay as stored until their slider is drawn.
    app_.look.mesh.strands = 0;
    app_.look.mesh.segments = 1000;
    ui_.frames(app_, 2);
    EXPECT_EQ(app_.look.mesh.strands, 0u) << "the Path section is not drawn on the Texture tab";
    EXPECT_EQ(app_.look.mesh.segments, 1000u);

    app_.look.mesh.kind = 2;  // Curve: no strands row
    app_.mesh_tab = true;
    ui_.frame(app_);
    EXPECT_EQ(app_.look.mesh.strands, 0u);
    // Curve draws Segments but not Strands, so only Segments is brought into range: 1000 becomes
    // 600, the top.
    EXPECT_EQ(app_.look.mesh.segments, 600u);
    EXPECT_EQ(path_value("Segments").text, "600");

    // Spiral and Ring both draw Strands and Segments, which raises 0 to 1 and 3 to 8.
    for (const std::uint32_t kind : {0u, 1u}) {
        app_.look.mesh.kind = kind;
        app_.look.mesh.strands = 0;
        app_.look.mesh.segments = 3;
        ui_.frame(app_);
        EXPECT_EQ(app_.look.mesh.strands, 1u) << kind;
        EXPECT_EQ(app_.look.mesh.segments, 8u) << kind;
    }
}

TEST_F(MeshSections, RingHeightAndSpiralStartHeightShareOneValueWithTheirOwnTops) {
    app_.look.mesh.kind = 1;
    app_.look.mesh.y0 = 6.5f;
    ui_.frame(app_);
    // 6.5 lies inside the ring's range of -1 to 7, so it is kept as stored.
    EXPECT_EQ(app_.look.mesh.y0, 6.5f) << "within the ring's -1 to 7";
    EXPECT_EQ(path_value("Height").text, "6.50");
    ui_.click(app_, "Spiral");
    // The spiral's Start Height tops out at 6, so the shared value is cut down when it is drawn.
    EXPECT_EQ(app_.look.mesh.y0, 6.0f) << "the spiral's rows end at 6";
    EXPECT_EQ(path_value("Start Height").text, "6.00");
}

TEST_F(MeshSections, CurvePointsDragByAStudPerTwentyPointsWithinTwelve) {
    app_.look.mesh.kind = 2;
    app_.look.mesh.points[0] = {-3.0f, 1.2f, 1.6f};
    ui_.frame(app_);
    const TextRun x = path_value("Start");
    EXPECT_EQ(x.text, "-3.00");
    const auto z = find_after(ui_, "Start", "1.60");
    ASSERT_TRUE(z);
    EXPECT_LT(x.max.x, z->min.x) << "x, y, z side by side";
    EXPECT_NEAR(x.centre().y, z->centre().y, 1);

    ui_.drag(app_, x.centre(), ImVec2(100, 0));
    // 100 points at 20 points per stud add 5: -3 becomes 2.
    EXPECT_FLOAT_EQ(app_.look.mesh.points[0][0], 2.0f);
    EXPECT_EQ(app_.look.mesh.points[0][1], 1.2f) << "y and z stay";
    EXPECT_EQ(app_.look.mesh.points[0][2], 1.6f);
    // Thirty idle frames keep the next click from counting as a double click.
    ui_.frames(app_, 30);  // no double click
    // 400 points ask for +20 studs, held at 12.
    ui_.drag(app_, x.centre(), ImVec2(400, 0));
    EXPECT_EQ(app_.look.mesh.points[0][0], 12.0f);
    ui_.frames(app_, 30);
    // -600 points ask for -30, held at -12.
    ui_.drag(app_, x.centre(), ImVec2(-600, 0));
    EXPECT_EQ(app_.look.mesh.points[0][0], -12.0f);
    EXPECT_FLOAT_EQ(app_.look.mesh.points[1][0], -2.2f) << "the other points stay";
}

TEST_F(MeshSections, EdgeSeedStepsOncePerFourPointsWithinItsRange) {
    app_.look.mesh.seed = 10;
    ui_.frame(app_);
    const TextRun seed = path_value("Edge Seed");
    ui_.drag(app_, seed.centre(), ImVec2(100, 0));
    // 100 points at 4 points per step add 25: 10 becomes 35.
    EXPECT_EQ(app_.look.mesh.seed, 35u);
    ui_.frames(app_, 30);
    ui_.drag(app_, seed.centre(), ImVec2(-400, 0));
    // -400 points ask for -100 steps from 35. The unsigned seed stops at 0 instead of wrapping.
    EXPECT_EQ(app_.look.mesh.seed, 0u) << "held at 0";
}

TEST_F(MeshSections, TypedValuesAreHeldInTheRowsRangeFromTheFrameOfTheTyping) {
    const struct {
        std::uint32_t kind;
        const char* label;
        bool double_click;  // else a Ctrl+click
        const char* typed;
        // This picks the stored field that the typed row writes, as a double, so every case
        // compares the same way.
        double (*read)(const MeshSettings&);
        double held;
    } cases[] = {
        {0, "Edge Seed", false, "50000", [](const MeshSettings& m) { return double(m.seed); }, 9999},
        {0, "Edge Seed", true, "12345", [](const MeshSettings& m) { return double(m.seed); }, 9999},
        {2, "Handle 1", false, "40", [](const MeshSettings& m) { return double(m.points[1][0]); }, 12},
        {2, "End", true, "-40", [](const MeshSettings& m) { return double(m.points[3][0]); }, -12},
        {0, "Segments", false, "5000", [](const MeshSettings& m) { return double(m.segments); }, 600},
        {1, "Strands", false, "0", [](const MeshSettings& m) { return double(m.strands); }, 1},
    };
    for (const auto& c : cases) {
        app_.look.mesh.kind = c.kind;
        ui_.frames(app_, 30);  // no double click with the last case's clicks
        // Typing is tried both ways: a double click or a Ctrl+click opens the value box.
        type_into_value(ui_, app_, path_value(c.label).centre(), c.typed, c.double_click);
        // The 3D view, laid out after the panel, builds the ribbon of this frame's value.
        EXPECT_EQ(c.read(app_.look.mesh), c.held) << c.label << " typed " << c.typed;
        // After Enter commits the text, the value must still be the held one.
        ui_.key(app_, ImGuiKey_Enter);
        ui_.frame(app_);
        EXPECT_EQ(c.read(app_.look.mesh), c.held) << c.label << " typed " << c.typed;
    }
}

TEST_F(MeshSections, SegmentsAndTheAdditiveSwitchExplainThemselves) {
    ui_.frame(app_);
    ui_.move_to(app_, path_value("Segments").centre());
    ui_.frame(app_);
    // The hover text appears only after a frame with the pointer on the value box.
    EXPECT_TRUE(ui_.shows("At least what the path needs: 56 per spiral turn, 72 per full ring")) << ui_.describe();

    const auto additive = find_after(ui_, "Mesh Look", "Light (additive)");
    ASSERT_TRUE(additive);
    ui_.move_to(app_, additive->centre());
    ui_.frame(app_);
    EXPECT_TRUE(ui_.shows("Tavrelin preview only: Roblox draws meshes with plain alpha"));
    const MeshSettings before = app_.look.mesh;
    // The label appears more than once. The last one is the Mesh Look checkbox.
    ui_.click(app_, "Light (additive)", ui_.count("Light (additive)") - 1);
    EXPECT_TRUE(app_.look.mesh.additive);
    ui_.click(app_, "Picture rises along the strip");
    EXPECT_FALSE(app_.look.mesh.along);
    MeshSettings expected = before;
    expected.additive = true;
    expected.along = false;
    // Only additive and along changed; every other mesh setting is as before.
    EXPECT_TRUE(mesh_settings_eq(app_.look.mesh, expected));

    // The checkboxes line up with the sliders above them.
    const TextRun opacity = *ui_.beside("Opacity");
    const TextRun spin = *ui_.beside("Spin (deg/s)");
    // The checkbox column lines up, within a point, with the slider values above it.
    EXPECT_NEAR(opacity.centre().x, spin.centre().x, 1);
    EXPECT_GT(ui_.find("Picture rises along the strip")->min.x, ui_.find("Spin (deg/s)")->max.x);
}

}  // namespace
