#pragma once
// Test helper: runs the editor's frames headlessly (an ImGui context with no window, the
// editor's own fonts and style, optionally the windowless GL context as the GPU), feeds
// it pointer input, and reads back what each frame drew by decoding the glyphs of its
// draw lists into text runs. Widgets are found by the text they show.
#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/extra_glyphs.h"
#include "app/frame.h"

// One run of text the frame drew: glyphs on one line in one face.
struct TextRun {
    std::string text;  // blanks restored from the gaps between glyphs
    ImVec2 min, max;   // bounding box in points
    int face = 0;      // 0 regular, 1 strong, 2 small
    ImU32 colour = 0;

    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

class UiDriver {
public:
    // `with_gpu`: make the windowless GL context current and hand the frames a GPU. The
    // context lives until the process ends, so Apps may outlive their driver.
    // `fonts`: where glyphs beyond the built-in faces come from, as in the window: after
    // a frame whose texts need them, the atlas is built again before the next one.
    explicit UiDriver(bool with_gpu = false, ImVec2 display = ImVec2(1440, 3000),
                      SystemFontLookup fonts = system_font_for);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Runs one frame of app_ui; returns the frame's requests.
    FrameHandle frame(App& app);
    // Runs `n` frames without input changes.
    void frames(App& app, int n);

    // Every text run of the last frame, in drawing order.
    const std::vector<TextRun>& texts() const { return texts_; }
    // The `nth` run (from 0, in drawing order) whose text is exactly `label`; popups are
    // drawn after the panels, so the last one of several is the one on top.
    std::optional<TextRun> find(std::string_view label, int nth = 0) const;
    // All runs as "text@x,y" lines, for failure messages.
    std::string describe() const;
    bool shows(std::string_view label) const { return find(label).has_value(); }
    // How many runs read exactly `label`.
    int count(std::string_view label) const;
    // The first run right of `label` on the same line (a slider's value, a box's face).
    std::optional<TextRun> beside(std::string_view label) const;
    // The same beside a run already found (one of several rows of the same label).
    std::optional<TextRun> beside(const TextRun& anchor) const;
    // The texts of the runs from the one reading `first` up to (excluding) `last`.
    std::vector<std::string> texts_between(std::string_view first, std::string_view last) const;

    // Whether a shape filled with `colour` lies under the centre of the run reading `label`.
    bool filled_under(std::string_view label, ImU32 colour) const;
    // A selectable label shown selected (not merely hovered: move the pointer away first).
    bool selected(std::string_view label) const;
    // A run drawn in the style's disabled-text colour or with reduced alpha.
    static bool looks_disabled(const TextRun& run);

    // Pointer input, each step one frame.
    void move_to(App& app, ImVec2 point);
    void press(App& app);
    void release(App& app);
    // Hover, press and release over the point; the frames the click runs in are the last.
    void click_at(App& app, ImVec2 point);
    // The same with Ctrl held: a slider or drag value then takes a typed number.
    void ctrl_click_at(App& app, ImVec2 point);
    // Clicks the centre of the `nth` run reading `label`; fails the test when there is none.
    void click(App& app, std::string_view label, int nth = 0);
    // Press at `from`, move by `delta` in `steps` frames, release.
    void drag(App& app, ImVec2 from, ImVec2 delta, int steps = 10);
    // Scrolls the wheel by `lines` over the point.
    void wheel(App& app, ImVec2 point, float lines);
    // Types `text` into the focused text field, one frame.
    void type(App& app, std::string_view text);
    void key(App& app, ImGuiKey key);

    bool has_gpu() const { return has_gpu_; }
    // Replaces the windowless context with a new one, as a window that gets a new context:
    // the old one goes with its objects, and the frames from now on (of every driver) run
    // on the new one.
    void new_gpu_context();

private:
    void collect_texts();
    void build_fonts();

    ExtraGlyphs glyphs_;
    bool has_gpu_ = false;
    ImGuiContext* context_ = nullptr;
    std::vector<TextRun> texts_;
};
