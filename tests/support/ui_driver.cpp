/*
 * Drives the editor's UI headlessly in its own ImGui context and reads back what each frame drew.
 * frame runs app_ui and renders, then rebuilds the list of text runs. It does this by matching
 * each quad's texture corner against the atlas glyphs and joining glyphs that follow each other
 * pen to pen. The input methods set ImGui's IO and run one frame each, and frame clears the
 * one-frame inputs afterwards. Queries such as find, beside and filled_under look only at the last
 * frame, and drivers with a GPU share one windowless context that outlives them.
 */
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "gpu/gl_object.h"
#include "gpu/gpu_context.h"
#include "app/ui_text.h"
#include "platform/utf8.h"

namespace {

struct GlyphKey {
    float u, v;
    // Orders by u, then by v, so the map can look glyphs up by their exact atlas coordinates.
    bool operator<(const GlyphKey& o) const { return u < o.u || (u == o.u && v < o.v); }
};
struct GlyphInfo {
    int face;
    const ImFont* glyph_font;
    const ImFontGlyph* glyph;
};

// Every glyph of every face by the top-left corner of its picture in the atlas.
std::map<GlyphKey, GlyphInfo> glyph_table() {
    std::map<GlyphKey, GlyphInfo> table;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // When two glyphs share a top-left corner, emplace keeps the one from the earlier face.
    for (int face = 0; face < atlas->Fonts.Size; ++face)
        for (const ImFontGlyph& g : atlas->Fonts[face]->Glyphs)
            if (g.Visible) table.emplace(GlyphKey{g.U0, g.V0}, GlyphInfo{face, atlas->Fonts[face], &g});
    return table;
}

// Four vertices from `i` on that form an unclipped glyph quad.
const GlyphInfo* glyph_at(const ImDrawList& list, int i, const std::map<GlyphKey, GlyphInfo>& table) {
    if (i + 3 >= list.VtxBuffer.Size) return nullptr;
    const ImDrawVert* v = &list.VtxBuffer[i];
    const auto found = table.find(GlyphKey{v[0].uv.x, v[0].uv.y});
    if (found == table.end()) return nullptr;
    const ImFontGlyph& g = *found->second.glyph;
    // v[2] must be the glyph's bottom-right atlas corner and v[1] must lie on v[0]'s line, as in a
    // glyph quad; any quad whose corners differ is rejected.
    if (v[2].uv.x != g.U1 || v[2].uv.y != g.V1 || v[1].pos.y != v[0].pos.y) return nullptr;
    return &found->second;
}

// The windowless context the drivers with a GPU share; it lives until the process ends,
// or until a test asks for a new one.
std::optional<GpuContext>& shared_gpu() {
    static std::optional<GpuContext> gpu;
    return gpu;
}

// Makes the shared context, unless there is one; fails the test when none can be had.
bool have_shared_gpu() {
    if (shared_gpu()) return true;
    auto made = init_gpu();
    if (!made) {
        // The failure is recorded, but the driver goes on with has_gpu_ false.
        ADD_FAILURE() << made.error();
        return false;
    }
    shared_gpu().emplace(std::move(*made));
    return true;
}

}  // namespace

UiDriver::UiDriver(bool with_gpu, ImVec2 display, SystemFontLookup fonts) : glyphs_(fonts) {
    if (with_gpu) has_gpu_ = have_shared_gpu();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);  // CreateContext keeps another driver's context current
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60.0f;
    // An identity key map, so key() can index KeysDown with an ImGuiKey directly.
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    build_fonts();
    // Off the display, so nothing is hovered until the first move.
    io.MousePos = ImVec2(-1, -1);
}

void UiDriver::build_fonts() {
    ImGuiIO& io = ImGui::GetIO();
    load_ui_style(1.0f, glyphs_);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas, which gives the glyphs the rectangles that collect_texts matches against.
    // No pixels are uploaded here, and the texture id is just the number 1.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(1)));
}

UiDriver::~UiDriver() { ImGui::DestroyContext(context_); }

FrameHandle UiDriver::frame(App& app) {
    // Another driver's context may be current, so this one is made current first.
    ImGui::SetCurrentContext(context_);
    ImGui::NewFrame();
    FrameHandle handle;
    if (has_gpu_) handle.gpu = current_gl_context();
    app_ui(app, handle);
    ImGui::Render();
    // Render must come first: the draw data that collect_texts reads exists only after it.
    collect_texts();
    // If the texts need glyphs the atlas lacks, the atlas is rebuilt now and another frame is
    // requested, which draws them.
    if (need_glyphs_for(glyphs_, app)) {
        build_fonts();
        handle.redraw_now = true;
    }
    ImGuiIO& io = ImGui::GetIO();
    // Wheel, keys and Ctrl last one frame only; the mouse button stays as press or release left
    // it.
    io.MouseWheel = 0;
    for (bool& down : io.KeysDown) down = false;
    io.KeyCtrl = false;
    return handle;
}

void UiDriver::new_gpu_context() {
    // The old context is destroyed before the new one is made.
    shared_gpu().reset();
    has_gpu_ = have_shared_gpu();
}

void UiDriver::frames(App& app, int n) {
    for (int i = 0; i < n; ++i) frame(app);
}

void UiDriver::collect_texts() {
    texts_.clear();
    static thread_local std::map<GlyphKey, GlyphInfo> table;
    // Rebuilt every frame, since a font rebuild replaces the glyphs that the table's pointers
    // refer to.
    table = glyph_table();
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        TextRun run;
        float pen = 0, base = 0;
        auto flush = [&] {
            if (!run.text.empty()) texts_.push_back(run);
            run = TextRun{};
        };
        for (int i = 0; i + 3 < list.VtxBuffer.Size;) {
            const GlyphInfo* info = glyph_at(list, i, table);
            if (!info) {
                // A vertex that starts no glyph quad is skipped one at a time, because other
                // shapes have varying vertex counts.
                ++i;
                continue;
            }
            const ImFontGlyph& g = *info->glyph;
            const ImDrawVert* v = &list.VtxBuffer[i];
            // The scale is drawn width over atlas width. A glyph with X0 1 and X1 9 drawn 16
            // points wide has scale 2, so its pen sits 2 points left of v[0] and glyph_base lies
            // 2·Y0 above v[0].
            const float scale = (v[1].pos.x - v[0].pos.x) / (g.X1 - g.X0 == 0 ? 1 : g.X1 - g.X0);
            const float glyph_pen = v[0].pos.x - g.X0 * scale;
            const float glyph_base = v[0].pos.y - g.Y0 * scale;
            // Glyphs of one text follow each other pen to pen; a gap of one blank's advance
            // is a blank, any other gap (or a jump back) starts another run. So two blanks
            // in a row also split a text: tests look such texts up in the App instead.
            const float blank = info->glyph_font->FindGlyph(' ')->AdvanceX * scale;
            const float gap = glyph_pen - pen;
            // Joining also needs the same face and a line within half a point. For example, with a
            // blank advance of 4 and the previous pen at 100, a glyph at pen 100 joins directly,
            // one at 104 joins after a blank, and one at 110 starts a new run.
            const bool joins = !run.text.empty() && info->face == run.face &&
                               std::abs(glyph_base - base) < 0.5f &&
                               (std::abs(gap) < 0.5f || std::abs(gap - blank) < 0.5f);
            if (!joins) {
                flush();
                run.face = info->face;
                run.colour = v[0].col;
                run.min = v[0].pos;
                run.max = v[2].pos;
            } else if (gap > 0.5f) {
                run.text += ' ';  // blanks draw nothing: their advance stands for them
            }
            append_utf8(run.text, char32_t(g.Codepoint));
            run.min = ImVec2(std::min(run.min.x, v[0].pos.x), std::min(run.min.y, v[0].pos.y));
            run.max = ImVec2(std::max(run.max.x, v[2].pos.x), std::max(run.max.y, v[2].pos.y));
            // This is where the next glyph of the run should start.
            pen = glyph_pen + g.AdvanceX * scale;
            base = glyph_base;
            i += 4;
        }
        flush();
    }
}

std::optional<TextRun> UiDriver::find(std::string_view label, int nth) const {
    for (const TextRun& run : texts_)
        if (run.text == label && nth-- == 0) return run;
    return std::nullopt;
}

int UiDriver::count(std::string_view label) const {
    int n = 0;
    for (const TextRun& run : texts_) n += run.text == label;
    return n;
}

std::optional<TextRun> UiDriver::beside(std::string_view label) const {
    const auto anchor = find(label);
    return anchor ? beside(*anchor) : std::nullopt;
}

std::optional<TextRun> UiDriver::beside(const TextRun& anchor) const {
    std::optional<TextRun> nearest;
    for (const TextRun& run : texts_) {
        // Candidates must start right of the anchor's right edge, with centres within 4 points of
        // it vertically; the leftmost of them wins.
        if (run.min.x <= anchor.max.x || std::abs(run.centre().y - anchor.centre().y) > 4) continue;
        if (!nearest || run.min.x < nearest->min.x) nearest = run;
    }
    return nearest;
}

std::vector<std::string> UiDriver::texts_between(std::string_view first, std::string_view last) const {
    std::vector<std::string> out;
    bool inside = false;
    for (const TextRun& run : texts_) {
        // If `first` never appears the result is empty, and if `last` never follows it the result
        // runs to the end. When `first` equals `last`, the result is empty.
        if (run.text == first) inside = true;
        if (inside && run.text == last) break;
        if (inside) out.push_back(run.text);
    }
    return out;
}

void UiDriver::move_to(App& app, ImVec2 point) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = point;
    frame(app);
}

void UiDriver::press(App& app) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[0] = true;
    frame(app);
}

void UiDriver::release(App& app) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[0] = false;
    frame(app);
}

void UiDriver::click_at(App& app, ImVec2 point) {
    move_to(app, point);
    press(app);
    release(app);
}

void UiDriver::ctrl_click_at(App& app, ImVec2 point) {
    move_to(app, point);
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().KeyCtrl = true;  // for the press's frame, which lets go of it
    press(app);
    release(app);
}

void UiDriver::click(App& app, std::string_view label, int nth) {
    const auto run = find(label, nth);
    if (!run) {
        ADD_FAILURE() << "no text \"" << label << "\" in the frame:\n" << describe();
        return;
    }
    click_at(app, run->centre());
}

void UiDriver::drag(App& app, ImVec2 from, ImVec2 delta, int steps) {
    move_to(app, from);
    press(app);
    // Each step moves by a fraction of the delta. With steps 10 and a delta of 100, it moves 10
    // points a frame and ends exactly at from plus delta; with steps 0 it presses and releases at
    // `from`.
    for (int s = 1; s <= steps; ++s)
        move_to(app, ImVec2(from.x + delta.x * float(s) / float(steps), from.y + delta.y * float(s) / float(steps)));
    release(app);
}

void UiDriver::wheel(App& app, ImVec2 point, float lines) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = point;
    // frame clears the wheel afterwards, so it scrolls only once.
    ImGui::GetIO().MouseWheel = lines;
    frame(app);
}

void UiDriver::type(App& app, std::string_view text) {
    ImGui::SetCurrentContext(context_);
    // The characters are queued in IO, and the focused field takes them in during the frame that
    // follows.
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    frame(app);
}

void UiDriver::key(App& app, ImGuiKey key) {
    ImGui::SetCurrentContext(context_);
    // Held for this frame only, because frame clears KeysDown afterwards.
    ImGui::GetIO().KeysDown[key] = true;
    frame(app);
}

namespace {

bool inside_triangle(ImVec2 p, ImVec2 a, ImVec2 b, ImVec2 c) {
    const auto side = [](ImVec2 p, ImVec2 a, ImVec2 b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    // p is inside when the three edge signs never disagree. A zero counts on neither side, so
    // points on an edge count as inside, for either winding.
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

bool UiDriver::filled_under(std::string_view label, ImU32 colour) const {
    const auto run = find(label);
    if (!run) return false;
    const ImVec2 point = run->centre();
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const ImDrawVert* v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = &list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + e) + k])];
                // Only triangles whose three vertices all have `colour` count, so glyphs and
                // multi-coloured shapes over the point are passed over.
                if (v[0]->col != colour || v[1]->col != colour || v[2]->col != colour) continue;
                if (inside_triangle(point, v[0]->pos, v[1]->pos, v[2]->pos)) return true;
            }
        }
    }
    return false;
}

bool UiDriver::selected(std::string_view label) const {
    // Selected rows are filled with the Header colour; hovered rows use a different colour.
    return filled_under(label, ImGui::GetColorU32(ImGuiCol_Header));
}

bool UiDriver::looks_disabled(const TextRun& run) {
    // Full opacity, shifted into the alpha byte of the packed colour.
    const ImU32 full_alpha = ImU32(255) << IM_COL32_A_SHIFT;
    return (run.colour & IM_COL32_A_MASK) != full_alpha ||
           run.colour == ImGui::GetColorU32(ImGuiCol_TextDisabled);
}

std::string UiDriver::describe() const {
    std::string out;
    for (const TextRun& run : texts_)
        out += run.text + " @" + std::to_string(int(run.min.x)) + "," + std::to_string(int(run.min.y)) + "\n";
    return out;
}
