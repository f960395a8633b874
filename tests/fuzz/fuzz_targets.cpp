/*
 * Builds the list of fuzz targets: each target is a function that hands the same arbitrary bytes
 * to every reader of one kind of input, paired with tokens for the mutator. Some runs read the
 * bytes directly, and others first write them to a file in the work folder so that the loaders
 * read them from disk. The link target answers every request against one state that is published
 * on first use and shared by all later runs.
 */
#include "fuzz_targets.h"

#include <cstring>
#include <string>

#include "main/command_line.h"
#include "platform/command_line_split.h"
#include "presets/document_file.h"
#include "support/file_bytes.h"
#include "json/json_parse.h"
#include "json/json_reader.h"
#include "link/link_reply.h"
#include "link/link_request.h"
#include "presets/look_json.h"
#include "presets/preset_file.h"
#include "link/studio_payload.h"

namespace fs = std::filesystem;

namespace {

// A new file each time: rewriting a truncated one makes some file systems (ext4) flush
// it to disk at once, which would slow every run to the disk's pace.
void write_file(const fs::path& path, std::string_view bytes) {
    fs::remove(path);
    write_bytes(path, bytes);
}

// Feeds the tree parser, writing any tree it returns back out both ways, and then the streaming
// reader, whose finish check runs only after one value was skipped.
void run_json(std::string_view input, const fs::path&) {
    if (auto tree = json::parse(input)) {
        (void)json::write_compact(*tree);
        (void)json::write_pretty(*tree);
    }
    json::Reader reader(input);
    if (reader.skip_value()) (void)reader.finish();
}

// The user-preset file, from text and through the loader (APPDATA names the work
// folder); lists that read are written.
void run_presets(std::string_view input, const fs::path&) {
    if (auto presets = presets_from_text(input)) (void)presets_text(*presets);
    // The path is dereferenced unchecked, so this relies on APPDATA naming the work folder, whose
    // preset subfolder may not exist yet.
    const auto path = presets_path();
    fs::create_directories(path->parent_path());
    write_file(*path, input);
    (void)load_presets();
}

void run_document(std::string_view input, const fs::path& work) {
    const fs::path path = work / "input.lumfx";
    write_file(path, input);
    if (auto look = load_document(path)) (void)presets_text({*look});
    if (auto tree = json::parse(input)) (void)params_from_value(*tree);
}

// Arguments are separated by zero bytes; the same bytes read as UTF-16 make a Windows
// command line.
void run_command_line(std::string_view input, const fs::path&) {
    // Splits on zero bytes and keeps empty pieces: "a\0" gives "a" and "", and an empty input
    // gives one empty argument.
    std::vector<std::string> args;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        if (end == input.size()) break;
        start = end + 1;
    }
    (void)find_mode(args);
    for (const std::string& arg : args) {
        (void)parse_whole_u64(arg);
        (void)parse_whole_u32(arg);
        (void)parse_decimal_f32(arg);
    }
    // Takes pairs of bytes in host byte order; an odd last byte is dropped, so 5 bytes give 2 code
    // units.
    std::u16string wide(input.size() / 2, u'\0');
    if (!wide.empty()) std::memcpy(wide.data(), input.data(), wide.size() * 2);
    for (const std::u16string& arg : split_windows_command_line(wide)) (void)utf16_to_utf8(arg);
}

LinkState& published_link() {
    static LinkState state;
    // Published once, on the first call, through this static's initialiser; every later link
    // request is answered against this same payload.
    static const bool published = [] {
        const std::uint8_t pixels[4] = {1, 2, 3, 4};
        StudioPayload payload;
        payload.name = "fuzz";
        payload.rgba = pixels;
        payload.grid = 1;
        payload.size = 1;
        publish_payload(state, payload);
        return true;
    }();
    (void)published;
    return state;
}

void run_link_request(std::string_view input, const fs::path&) {
    (void)read_link_request(input);
    (void)answer_link_request(input, published_link());
}

// Shared by the three JSON-reading targets: structure, escapes, literals, number forms, quoted
// names and raw non-ASCII bytes for the mutator to splice in.
const std::vector<std::string_view> json_tokens = {
    "{", "}", "[", "]", "\"", ":", ",", " ", "\n", "\\", "\\u", "\\ud800", "\\udc00", "\\u0000", "null", "true",
    "false", "-", "0", "-0", "1e999", "1e-999", "0.5", "1.", "2e0", "18446744073709551616", "4294967296", "-1",
    "\"name\"", "\"mesh\"", "\"colors\"", "\"points\"", "\"effect\"", "\"kind\"", "\"width\"", "\"look\"",
    "\"format\"", "\"quorvane-tavrelin\"", "\"version\"", "\xef\xbb\xbf", "\xc3\xa9", "\xf0\x9f\x98\x80",
};

}  // namespace

const std::vector<FuzzTarget>& fuzz_targets() {
    // Built once, on the first call. The command-line list spells its single zero byte as
    // string_view("\0", 1), because a view made from the literal alone would stop at that byte and
    // be empty.
    static const std::vector<FuzzTarget> targets = {
        {"json", run_json, json_tokens},
        {"presets", run_presets, json_tokens},
        {"document", run_document, json_tokens},
        {"command_line", run_command_line,
         {"--link-probe", "--reel", "--sheet", "--mesh-shot", "--self-test", "--shot", std::string_view("\0", 1), " ",
          "\"", "\\", "+", "-", ".", "e", "inf", "nan", "0x1p3", "4294967296", "18446744073709551616", "1e39",
          "\xd8\x00", "\xdc\x00"}},
        {"link_request", run_link_request,
         {"\r\n", "\n", ":", " ", "\t", "Host:", "host", "/tavrelin/id", "/tavrelin/latest", "localhost", "127.0.0.1:7831",
          "\xc2\xa0", "\xc2\x85", "\xe3\x80\x80", "\xe2\x80\xa8", "\xf4\x90\x80\x80", "\xed\xa0\x80", "\xe0\x80"}},
    };
    return targets;
}
