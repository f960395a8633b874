// The atomic writer's temporaries on every platform: their names, the next write
// clearing those of writers that have ended, and targets whose own names are as long as
// the file system allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/atomic_write.h"
#include "platform/path_utf8.h"
#include "platform/process_ids.h"
#include "platform/temporary_names.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// No system hands out this id: Linux ids stay far below it, Windows ids are multiples of 4.
constexpr unsigned long ended = 2147483645;

fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::path(TAVRELIN_TEST_OUT) / "temporary_names" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(path_to_utf8(entry.path().filename()));
    return names;
}

TEST(TemporaryNames, TheWriterIsReadBackOnlyFromOurTemporaries) {
    const struct {
        const char* name;
        unsigned long writer;
    } cases[] = {
        {".tavrelin-123-0.tmp", 123}, {".tavrelin-7-42.tmp", 7},   {".tavrelin-123.tmp", 0},
        {".tavrelin-123-.tmp", 0},    {".tavrelin--1-0.tmp", 0},   {".tavrelin-0-0.tmp", 0},
        {".tavrelin-notes.tmp", 0},   {".tavrelin-123-0", 0},      {"tavrelin-123-0.tmp", 0},
        {".tavrelin-12x-0.tmp", 0},   {".tavrelin-12-0x.tmp", 0},  {".tavrelin-123-0.tmp.png", 0},
        {"doc.lumfx.tmp-123-0", 0},   {"doc.lumfx", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(temporary_writer(c.name), c.writer) << c.name;

    const fs::path target = fs::path("folder") / "doc.lumfx";
    const fs::path name = temporary_name(target);
    EXPECT_EQ(name.parent_path(), fs::path("folder"));
    EXPECT_EQ(temporary_writer(name.filename().string()), current_process_id());
    EXPECT_NE(temporary_name(target), name) << "each temporary has a name of its own";
    EXPECT_EQ(temporary_name(fs::path("bare.png")).parent_path(), fs::path("."));
}

// Whichever file a temporary was meant for: its name no longer tells.
TEST(TemporaryNames, TheNextWriteClearsWhatEndedWritersLeftBehind) {
    const fs::path dir = fresh_folder("sweep");
    const std::string gone = std::to_string(ended), alive = std::to_string(current_process_id());
    EXPECT_FALSE(process_runs(ended));
    EXPECT_TRUE(process_runs(current_process_id()));
    for (const std::string& name : {".tavrelin-" + gone + "-0.tmp", ".tavrelin-" + gone + "-17.tmp",
                                    ".tavrelin-" + alive + "-99.tmp", std::string(".tavrelin-notes.tmp"),
                                    "doc.lumfx.tmp-" + gone + "-0"})
        write_bytes(dir / name, "partial");

    ASSERT_TRUE(write_file_atomic(dir / "doc.lumfx", "whole"));
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"doc.lumfx", ".tavrelin-" + alive + "-99.tmp",
                                                    ".tavrelin-notes.tmp", "doc.lumfx.tmp-" + gone + "-0"}));
    EXPECT_EQ(read_bytes(dir / "doc.lumfx"), "whole");
}

// A name as long as the file system takes (255 bytes; 81 CJK characters and an
// extension come close) is written and replaced like any other, and leaves nothing else.
TEST(TemporaryNames, TargetsWithTheLongestNamesAreWritten) {
    std::string cjk;
    for (int i = 0; i < 81; ++i) cjk += "\xe7\x81\xab";  // U+706B, three bytes in UTF-8
    const std::string names[] = {std::string(251, 'a') + ".png", cjk + ".lumfx", std::string(255, 'b')};
    const fs::path dir = fresh_folder("long");
    for (const std::string& name : names) {
        const fs::path target = dir / path_from_utf8(name);
        auto written = write_file_atomic(target, "first");
        ASSERT_TRUE(written) << written.error();
        written = write_file_atomic(target, "second");
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(read_bytes(target), "second");
    }
    EXPECT_EQ(names_in(dir), std::set<std::string>(std::begin(names), std::end(names)));
}

}  // namespace
