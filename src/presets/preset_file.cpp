#include "presets/preset_file.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "json/json_reader.h"
#include "json/json_string.h"
#include "json/json_writer.h"
#include "presets/look_fields.h"
#include "presets/look_json.h"
#include "platform/os_error.h"
#include "platform/path_utf8.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace {

void write_field(json::Writer& w, const std::string& v) { w.value_string(v); }
void write_field(json::Writer& w, std::uint32_t v) { w.value_uint(v); }
void write_field(json::Writer& w, float v) { w.value_float(v); }
void write_field(json::Writer& w, bool v) { w.value_bool(v); }
void write_field(json::Writer& w, const MeshSettings& v);

template <class Item, std::size_t N>
void write_field(json::Writer& w, const std::array<Item, N>& items) {
    w.begin_array();
    for (const Item& item : items) write_field(w, item);
    w.end_array();
}

// Every key, in field order.
template <class Record, std::size_t N>
void write_record(json::Writer& w, const Record& record, const std::array<Field<Record>, N>& fields) {
    w.begin_object();
    for (const Field<Record>& field : fields) {
        w.key(field.name);
        std::visit([&](auto member) { write_field(w, record.*member); }, field.member);
    }
    w.end_object();
}

void write_field(json::Writer& w, const MeshSettings& v) { write_record(w, v, mesh_settings_fields); }

// 16 MiB: some 7,800 looks as this program writes them, far beyond any real list, and a
// bound on what reading the file can cost, however its text is made.
constexpr std::size_t max_preset_file_bytes = std::size_t(16) << 20;
constexpr std::string_view too_large = "larger than 16 MiB";

// A list too large for the memory there is counts as a file that cannot be read: the
// editor starts with no presets (and a save keeps the file), it does not end.
std::expected<std::vector<Params>, std::string> presets_from_file(const fs::path& path) {
    try {
        auto text = read_text_file_within(path, max_preset_file_bytes);
        if (!text) return std::unexpected(std::move(text.error()));
        if (!*text) return std::unexpected(file_error(path_to_utf8(path), too_large));
        return presets_from_text(**text);
    } catch (const std::bad_alloc&) {
        return std::unexpected(file_error(path_to_utf8(path), os_error_text(ENOMEM)));
    }
}

// Whether the file a save would replace holds looks the list may not have. The file the
// list came from (or the last save wrote) is not read again.
bool must_keep_aside(const fs::path& path, const PresetFileState& file) {
    const auto now = file_identity(path);
    if (!now) return false;  // nothing there (a link to no file is written through)
    if (file.seen == PresetFileState::Seen::unreadable) return true;
    if (file.seen == PresetFileState::Seen::read && *now == file.identity) return false;
    // Put there by someone else (another copy of the editor, a sync): replaced when it
    // reads, as the last save wins; kept when it does not.
    return !presets_from_file(path);
}

// Moves the preset file out of the way, so the save that follows does not destroy looks
// the user may still recover by hand. Returns the notice, or an error.
std::expected<std::string, std::string> keep_aside(const fs::path& path) {
    std::error_code ec;
    for (unsigned n = 1;; ++n) {
        fs::path kept = path;
        kept.replace_filename("presets.unreadable-" + std::to_string(n) + ".json");
        if (fs::exists(fs::symlink_status(kept, ec))) continue;
        fs::rename(path, kept, ec);
        if (ec) return std::unexpected(file_error(path_to_utf8(path), error_code_text(ec)));
        return "The old preset file could not be read; it was kept as " + path_to_utf8(kept) + ".";
    }
}

}  // namespace

std::optional<fs::path> presets_path() {
    auto folder = user_data_folder();
    if (!folder) return std::nullopt;
    return *folder / "presets.json";
}

std::string presets_text(const std::vector<Params>& presets) {
    std::string out;
    out.reserve(presets.size() * 2400 + 2);
    json::Writer w(out, true);
    w.begin_array();
    for (const Params& look : presets) write_record(w, look, params_fields);
    w.end_array();
    return out;
}

std::expected<std::vector<Params>, std::string> presets_from_text(std::string_view text) {
    json::Reader r(text);
    if (r.peek() != '[') return r.fail_here("expected `[`");
    r.enter();
    std::vector<Params> presets;
    for (std::size_t i = 0;; ++i) {
        auto more = r.has_element(i);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        auto look = params_from_json(r);
        if (!look) return std::unexpected(std::move(look.error()));
        presets.push_back(std::move(*look));
    }
    if (auto end = r.finish(); !end) return std::unexpected(std::move(end.error()));
    return presets;
}

std::expected<SavedPresets, std::string> save_presets(const std::vector<Params>& presets, PresetFileState& file) {
    auto path = presets_path();
    if (!path) return std::unexpected("APPDATA is not set");
    // Null would be written for such a number, and the whole list could not be read again.
    for (const Params& look : presets) {
        const std::string field = first_non_finite_field(look);
        if (field.empty()) continue;
        std::string message = "cannot save the preset ";
        json::append_quoted(message, look.name);
        return std::unexpected(message + ": `" + field + "` is not a finite number");
    }
    const std::string text = presets_text(presets);
    if (text.size() > max_preset_file_bytes)
        return std::unexpected("cannot save the presets: the list would be " + std::string(too_large));
    const fs::path folder = path->parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) return std::unexpected(file_error(path_to_utf8(folder), error_code_text(ec)));

    std::string notice;
    if (must_keep_aside(*path, file)) {
        auto kept = keep_aside(*path);
        if (!kept) return std::unexpected(std::move(kept.error()));
        notice = std::move(*kept);
        file = {PresetFileState::Seen::missing, {}};
    }
    if (auto written = write_file_atomic(*path, text); !written) return std::unexpected(std::move(written.error()));
    const auto written = file_identity(*path);
    file = written ? PresetFileState{PresetFileState::Seen::read, *written} : PresetFileState{};
    return SavedPresets{*path, std::move(notice)};
}

LoadedPresets load_presets() {
    auto path = presets_path();
    if (!path) return {};
    // Taken before the read: a file changed while it is read has another identity by the
    // next save, which then checks it.
    const auto before = file_identity(*path);
    auto presets = presets_from_file(*path);
    if (!presets) return {{}, {before ? PresetFileState::Seen::unreadable : PresetFileState::Seen::missing, {}}};
    if (!before) return {std::move(*presets), {}};  // appeared while it was read
    return {std::move(*presets), {PresetFileState::Seen::read, *before}};
}
