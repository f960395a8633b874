#pragma once
// Test helper: the control panel's sections as a frame drew them, read back from the
// driver's text runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ui_driver.h"

// One section: its header and the labels of its grid's first column, top to bottom.
struct DrawnSection {
    std::string name;
    std::vector<std::string> labels;
    bool operator==(const DrawnSection&) const = default;
};

// Every section between the effect row and "Export": headers are strong text, labels
// are regular text at the panel's left edge (the edge "Preset" starts at; a glyph such
// as "T" or "J" may reach a little left of it).
inline std::vector<DrawnSection> drawn_sections(const UiDriver& ui) {
    std::vector<DrawnSection> sections;
    const auto preset = ui.find("Preset");
    if (!preset) return sections;
    for (const TextRun& run : ui.texts()) {
        if (run.face == 1) {
            if (run.text == "Export") break;
            sections.push_back({run.text, {}});
        } else if (!sections.empty() && run.face == 0 && std::abs(run.min.x - preset->min.x) < 4) {
            sections.back().labels.push_back(run.text);
        }
    }
    return sections;
}

inline std::ostream& operator<<(std::ostream& out, const DrawnSection& s) {
    out << s.name << ":";
    for (const std::string& label : s.labels) out << " [" << label << "]";
    return out;
}

// The first run reading `label` drawn after the first run reading `anchor`.
inline std::optional<TextRun> find_after(const UiDriver& ui, std::string_view anchor, std::string_view label) {
    bool after = false;
    for (const TextRun& run : ui.texts()) {
        if (after && run.text == label) return run;
        after = after || run.text == anchor;
    }
    return std::nullopt;
}

// Opens the number box of the slider or drag value at `at` (a Ctrl+click, or a double-click,
// which drag values take too) and types `text` over its number, in one frame; Enter then
// closes it.
inline void type_into_value(UiDriver& ui, App& app, ImVec2 at, std::string_view text, bool double_click = false) {
    if (double_click) {
        ui.click_at(app, at);
        ui.press(app);
        ui.release(app);
    } else {
        ui.ctrl_click_at(app, at);
    }
    ui.type(app, text);
}
