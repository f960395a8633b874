// The Mesh tab's sections, "Path" and "Mesh Look": the ribbon's shape and how the
// texture moves and blends on it. Every row writes straight into the look's ribbon
// settings; the generator still makes whatever it is given safe to build.
#include <imgui.h>

#include <array>

#include "app/panels.h"
#include "app/section_grid.h"
#include "app/widgets.h"

namespace {

struct KindChoice {
    MeshKind kind;
    const char* label;
};
constexpr std::array<KindChoice, 3> kind_choices = {{
    {MeshKind::Spiral, "Spiral"}, {MeshKind::Ring, "Ring"}, {MeshKind::Curve, "Curve"}}};

constexpr const char* spin_label = "Spin (deg/s)";  // the widest label of "Mesh Look"
constexpr std::array<const char*, 4> point_labels = {"Start", "Handle 1", "Handle 2", "End"};

void drag_seed_row(const char* label, std::uint32_t& seed) {
    grid_label(label);
    const std::uint32_t min = 0, max = 9999;
    ImGui::PushID(&seed);
    ImGui::DragScalar("##drag", ImGuiDataType_U32, &seed, 0.25f, &min, &max, "%u", typed_in_range);
    ImGui::PopID();
}

void spiral_rows(MeshSettings& mesh) {
    param_slider("Turns", mesh.turns, -6, 6);
    param_slider("Radius Bottom", mesh.radius_bottom, 0.3f, 8);
    param_slider("Radius Top", mesh.radius_top, 0.3f, 8);
    param_slider("Start Height", mesh.y0, -1, 6);
    param_slider("Rise", mesh.height, -8, 8);
}

void ring_rows(MeshSettings& mesh) {
    param_slider("Radius", mesh.radius, 0.5f, 8);
    param_slider("Height", mesh.y0, -1, 7);  // the spiral's "Start Height", a little higher
    param_slider("Arc", mesh.arc_deg, 1, 360);
    param_slider("Tilt", mesh.tilt_deg, -90, 90);
}

// x, y and z of curve point `index` (0 to 3): drag values of 0.05 studs per point, -12 to 12.
void curve_point_row(Float12& points, int index) {
    IM_ASSERT(index >= 0 && index < 4);
    Float3& point = points[std::size_t(index)];
    ImGui::PushID(&point);
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    const float width = (ImGui::GetContentRegionAvail().x - 2 * spacing) / 3;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0) ImGui::SameLine(0, spacing);
        ImGui::PushID(axis);
        ImGui::SetNextItemWidth(width);
        ImGui::DragFloat("##axis", &point[std::size_t(axis)], 0.05f, -12.0f, 12.0f, "%.2f", typed_in_range);
        ImGui::PopID();
    }
    ImGui::PopID();
}

void curve_rows(MeshSettings& mesh) {
    for (int i = 0; i < 4; ++i) {
        grid_label(point_labels[std::size_t(i)]);
        curve_point_row(mesh.points, i);
    }
}

void mesh_surface_controls(MeshSettings& mesh) {
    param_slider(spin_label, mesh.spin, -720, 720);
    param_slider("Scroll", mesh.scroll, -4, 4);
    param_slider("Repeat", mesh.tiles, 0.25f, 8);
    param_slider("Opacity", mesh.opacity, 0, 1);
    // Empty labels keep the checkboxes in line with the sliders.
    checkbox_row("", "Picture rises along the strip", mesh.along);
    checkbox_row("", "Light (additive)", mesh.additive);
    hover_text("Tavrelin preview only: Roblox draws meshes with plain alpha");
}

// "Spiral", "Ring", "Curve"; none shown selected for any other kind.
void mesh_kind_selector(std::uint32_t& kind) {
    bool first = true;
    for (const KindChoice& choice : kind_choices) {
        if (!first) ImGui::SameLine();
        first = false;
        if (chip(choice.label, kind == std::uint32_t(choice.kind))) kind = std::uint32_t(choice.kind);
    }
}

// The rows of the kind's shape (read after the selector), then the rows every kind has.
void mesh_shape_controls(MeshSettings& mesh) {
    if (mesh.kind == std::uint32_t(MeshKind::Ring)) ring_rows(mesh);
    else if (mesh.kind == std::uint32_t(MeshKind::Curve)) curve_rows(mesh);
    else spiral_rows(mesh);  // any other kind is built as a spiral
    if (mesh.kind != std::uint32_t(MeshKind::Curve)) param_slider("Strands", mesh.strands, 1u, 6u);
    param_slider("Width", mesh.width, 0.05f, 4);
    param_slider("Taper Start", mesh.taper_start, 0, 1);
    param_slider("Taper End", mesh.taper_end, 0, 1);
    param_slider("Twist", mesh.twist_deg, -720, 720);
    param_slider("Ragged Edge", mesh.edge_noise, 0, 1);
    param_slider("Segments", mesh.segments, 8u, 600u);
    hover_text("At least what the path needs: 56 per spiral turn, 72 per full ring");
    drag_seed_row("Edge Seed", mesh.seed);
}

// "Path": the shape choice, then the grid of mesh_shape_controls.
void path_section(MeshSettings& mesh) {
    mesh_kind_selector(mesh.kind);
    section_grid("path_grid", [&] { mesh_shape_controls(mesh); });
}

// "Mesh Look": spin, scroll, repeat, opacity and the two switches.
void mesh_look_section(MeshSettings& mesh) {
    // A label column of its own, narrower: "Picture rises along the strip" needs the room.
    section_grid("mesh_look_grid", [&] { mesh_surface_controls(mesh); }, spin_label);
}

}  // namespace

void mesh_sections(MeshSettings& mesh) {
    if (section_header("Path")) path_section(mesh);
    if (section_header("Mesh Look")) mesh_look_section(mesh);
}
