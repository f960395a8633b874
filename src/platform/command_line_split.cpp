/*
 * Turns a command line into UTF-8 arguments: on Windows the text of GetCommandLineW is split by
 * the Windows rules, and elsewhere argv is copied. The splitter skips the program's name, then
 * walks the rest once. in_arg marks an argument that has begun, even an empty quoted one, and
 * quoted tracks quoting.
 */
#include "platform/command_line_split.h"

#include "platform/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::vector<std::u16string> split_windows_command_line(std::u16string_view line) {
    std::size_t i = 0;
    // The program's name: quotes only switch quoting, backslashes are plain characters.
    for (bool quoted = false; i < line.size() && (quoted || !is_blank(line[i])); ++i)
        if (line[i] == u'"') quoted = !quoted;

    std::vector<std::u16string> args;
    std::u16string current;
    bool in_arg = false, quoted = false;
    while (i < line.size()) {
        char16_t c = line[i];
        if (is_blank(c) && !quoted) {
            // Only an argument that has begun is pushed, so a run of blanks yields nothing.
            if (in_arg) args.push_back(std::move(current));
            current.clear();
            in_arg = false;
            ++i;
            continue;
        }
        in_arg = true;
        if (c == u'\\') {
            std::size_t n = 0;
            while (i < line.size() && line[i] == u'\\') ++n, ++i;
            // For example, three backslashes before a quote give one backslash and a literal
            // quote. Four give two backslashes, and the quote then toggles quoting.
            if (i < line.size() && line[i] == u'"') {
                current.append(n / 2, u'\\');
                if (n % 2 == 1) {
                    current += u'"';
                    ++i;
                }
                // With an even count the quote is handled as a quote on the next pass.
            } else {
                current.append(n, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            // Outside quotes a quote only opens quoting; the doubled form counts only once quoting
            // is on.
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                current += u'"';  // "" inside quotes: one literal quote, still quoted
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument has no trailing blank to push it.
    if (in_arg) args.push_back(std::move(current));
    return args;
}

std::expected<std::string, std::string> utf16_to_utf8(std::u16string_view text) {
    auto utf8 = utf8_from_utf16(text, false);
    // Any failure from utf8_from_utf16 gives this one fixed text.
    if (!utf8) return std::unexpected(std::string("the command line is not valid Unicode"));
    return std::move(*utf8);
}

std::expected<std::vector<std::string>, std::string> program_arguments(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    // argc and argv go unused; the splitter drops the program's name itself.
    const wchar_t* line = GetCommandLineW();
    auto words = split_windows_command_line(
        std::u16string_view(reinterpret_cast<const char16_t*>(line)));
    for (const auto& word : words) {
        auto utf8 = utf16_to_utf8(word);
        if (!utf8) return std::unexpected(utf8.error());
        args.push_back(std::move(*utf8));
    }
#else
    // Starts at 1 to skip the program's name, as the Windows split does.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return args;
}
