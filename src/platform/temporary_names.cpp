#include "platform/temporary_names.h"

#include <atomic>
#include <charconv>
#include <system_error>

#include "platform/path_utf8.h"
#include "platform/process_ids.h"

namespace fs = std::filesystem;

fs::path temporary_folder(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

namespace {

std::string temporary_prefix(const fs::path& target) { return path_to_utf8(target.filename()) + ".tmp-"; }

}  // namespace

fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return temporary_folder(target) /
           path_from_utf8(temporary_prefix(target) + std::to_string(current_process_id()) + "-" + std::to_string(counter++));
}

unsigned long temporary_writer(std::string_view name, const fs::path& target) {
    const std::string prefix = temporary_prefix(target);
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    unsigned long pid = 0;
    const auto [after_pid, pid_error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (pid_error != std::errc() || pid == 0 || after_pid == name.data() + name.size() || *after_pid != '-') return 0;
    unsigned n = 0;
    const auto [end, n_error] = std::from_chars(after_pid + 1, name.data() + name.size(), n);
    return n_error == std::errc() && end == name.data() + name.size() ? pid : 0;
}

// A writer killed between naming its temporary and renaming it (or, where files cannot
// be made unnamed, while it wrote) left the temporary behind; the next write clears
// those whose writer has ended.
void remove_stale_temporaries(const fs::path& target) {
    std::error_code ec;
    for (fs::directory_iterator it(temporary_folder(target), ec), end; !ec && it != end; it.increment(ec)) {
        const unsigned long writer = temporary_writer(path_to_utf8(it->path().filename()), target);
        if (writer != 0 && !process_runs(writer)) fs::remove(it->path(), ec);
    }
}
