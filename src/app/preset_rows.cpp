// The two rows under the preset box that keep looks: the user's own presets (saved to the
// user-preset file at once) and .lumfx documents through the native dialogs.
#include <imgui.h>

#include <algorithm>

#include "presets/document_file.h"
#include "app/file_choice.h"
#include "presets/file_stem.h"
#include "app/names.h"
#include "app/panels.h"
#include "platform/path_utf8.h"
#include "presets/preset_file.h"
#include "app/widgets.h"

namespace {

constexpr float name_field_width = 150.0f;  // points

const FileFilter document_filter{"Quorvane VFX", {"lumfx"}};

// Grows the string under ImGui's buffer as the user types.
int resize_text(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(std::size_t(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// A one-line field editing `text` in place (ImGui's own std::string helper is not part of
// every build of the library).
void text_field(const char* id, std::string& text) {
    ImGui::InputText(id, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize, resize_text,
                     &text);
}

// A success text, followed on its own line by the notice of an unreadable preset file that
// the write kept aside, so the user learns where those looks went.
std::string with_notice(std::string done, const std::string& notice) {
    return notice.empty() ? done : done + "\n" + notice;
}

void save_preset(const Params& look, std::vector<Params>& user_presets, PresetFileState& preset_file,
                 std::string& status) {
    if (is_blank(look.name)) {
        status = "Give the preset a name first.";
        return;
    }
    // The name is stored untrimmed: presets are told apart byte for byte.
    const auto same = std::ranges::find(user_presets, look.name, &Params::name);
    if (same != user_presets.end())
        *same = look;
    else
        user_presets.push_back(look);
    // The list stays changed even when the write fails, so a later save stores it.
    auto saved = save_presets(user_presets, preset_file);
    status = saved ? with_notice("Saved preset to " + path_to_utf8(saved->path), saved->notice)
                   : std::move(saved.error());
}

void delete_preset(const std::string& name, std::vector<Params>& user_presets, PresetFileState& preset_file,
                   std::string& status) {
    std::erase_if(user_presets, [&](const Params& p) { return p.name == name; });
    auto saved = save_presets(user_presets, preset_file);
    status = saved ? with_notice("Deleted preset " + name, saved->notice) : std::move(saved.error());
}

void open_document(App& app) {
    const auto path = choose_file(app, FileDialogKind::Open, {document_filter, "", std::nullopt});
    if (!path) return;
    auto look = load_document(*path);
    if (!look) {
        app.status = std::move(look.error());
        return;
    }
    app.look = std::move(*look);
    app.play_time = 0.0f;
    app.status = "Opened " + path_to_utf8(*path);
}

void save_document_as(App& app) {
    const std::string name = file_stem(app.look.name) + ".lumfx";
    const auto path = choose_file(app, FileDialogKind::Save, {document_filter, name, std::nullopt});
    if (!path) return;
    auto saved = save_document(*path, app.look);
    app.status = saved ? "Saved " + path_to_utf8(*path) : std::move(saved.error());
}

}  // namespace

void user_preset_row(Params& look, std::vector<Params>& user_presets, PresetFileState& preset_file,
                     std::string& status) {
    ImGui::SetNextItemWidth(name_field_width);
    text_field("##preset_name", look.name);
    ImGui::SameLine();
    if (ImGui::Button("Save")) save_preset(look, user_presets, preset_file, status);
    hover_text("Saves the preset under this name");
    ImGui::SameLine();
    const bool named = std::ranges::find(user_presets, look.name, &Params::name) != user_presets.end();
    ImGui::BeginDisabled(!named);
    if (ImGui::Button("Delete")) delete_preset(look.name, user_presets, preset_file, status);
    ImGui::EndDisabled();
}

void document_row(App& app) {
    if (ImGui::Button("Open .lumfx...")) open_document(app);
    ImGui::SameLine();
    if (ImGui::Button("Save .lumfx...")) save_document_as(app);
}
