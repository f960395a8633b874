#include "platform/temporary_names.h"

#include <atomic>
#include <charconv>
#include <system_error>

#include "platform/path_utf8.h"
#include "platform/process_ids.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temporary_prefix = ".tavrelin-";
constexpr std::string_view temporary_suffix = ".tmp";

}  // namespace

fs::path temporary_folder(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name(temporary_prefix);
    name += std::to_string(current_process_id()) + "-" + std::to_string(counter++);
    name += temporary_suffix;
    return temporary_folder(target) / path_from_utf8(name);
}

unsigned long temporary_writer(std::string_view name) {
    if (!name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix)) return 0;
    name.remove_prefix(temporary_prefix.size());
    name.remove_suffix(temporary_suffix.size());
    const char* const end = name.data() + name.size();
    unsigned long pid = 0;
    const auto [after_pid, pid_error] = std::from_chars(name.data(), end, pid);
    if (pid_error != std::errc() || pid == 0 || after_pid == end || *after_pid != '-') return 0;
    unsigned n = 0;
    const auto [after_n, n_error] = std::from_chars(after_pid + 1, end, n);
    return n_error == std::errc() && after_n == end ? pid : 0;
}

// A writer killed between naming its temporary and renaming it (or, where files cannot
// be made unnamed, while it wrote) left the temporary behind; the next write in the
// folder clears those whose writer has ended.
void remove_stale_temporaries(const fs::path& target) {
    std::error_code ec;
    for (fs::directory_iterator it(temporary_folder(target), ec), end; !ec && it != end; it.increment(ec)) {
        const unsigned long writer = temporary_writer(path_to_utf8(it->path().filename()));
        if (writer != 0 && !process_runs(writer)) fs::remove(it->path(), ec);
    }
}
