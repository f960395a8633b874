#pragma once
// Telling whether the file behind a name is still the one seen before: which file it is
// and when it last changed. A file replaced by another, or written in place, has another
// identity; within one second too, as the times are kept to the system's finest unit.
#include <cstdint>
#include <filesystem>
#include <optional>

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;     // the file's number on its volume (inode, file index)
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the content's last change
    // The last change of the file's record, which unlike the modification time no tool
    // can set back (a restore that keeps the old time still shows here).
    std::int64_t changed = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path leads to (symbolic links followed), or nothing when no
// file can be found or looked at there.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);
