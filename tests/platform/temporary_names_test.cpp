// The atomic writer's temporaries on every platform: their names, and the next write
// clearing those of writers that have ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/atomic_write.h"
#include "support/file_bytes.h"
#include "platform/process_ids.h"
#include "platform/temporary_names.h"

namespace fs = std::filesystem;

namespace {

// No system hands out this id: Linux ids stay far below it, Windows ids are multiples of 4.
constexpr unsigned long ended = 2147483645;

TEST(TemporaryNames, TheWriterIsReadBackOnlyFromTheTargetsOwnTemporaries) {
    const fs::path target = fs::path("folder") / "doc.lumfx";
    const struct {
        const char* name;
        unsigned long writer;
    } cases[] = {
        {"doc.lumfx.tmp-123-0", 123}, {"doc.lumfx.tmp-7-42", 7}, {"doc.lumfx.tmp-123", 0},
        {"doc.lumfx.tmp-123-", 0},    {"doc.lumfx.tmp--1-0", 0}, {"doc.lumfx.tmp-0-0", 0},
        {"doc.lumfx.tmp-notes", 0},   {"doc.lumfx", 0},          {"other.lumfx.tmp-123-0", 0},
        {"doc.lumfx.tmp-12x-0", 0},   {"doc.lumfx.tmp-12-0x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(temporary_writer(c.name, target), c.writer) << c.name;

    const fs::path name = temporary_name(target);
    EXPECT_EQ(name.parent_path(), fs::path("folder"));
    EXPECT_EQ(temporary_writer(name.filename().string(), target), current_process_id());
    EXPECT_NE(temporary_name(target), name) << "each temporary has a name of its own";
}

TEST(TemporaryNames, TheNextWriteClearsWhatEndedWritersLeftBehind) {
    const fs::path dir = fs::path(TAVRELIN_TEST_OUT) / "temporary_names";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string gone = std::to_string(ended), alive = std::to_string(current_process_id());
    EXPECT_FALSE(process_runs(ended));
    EXPECT_TRUE(process_runs(current_process_id()));
    for (const std::string& name : {"doc.lumfx.tmp-" + gone + "-0", "doc.lumfx.tmp-" + alive + "-99",
                                   "other.lumfx.tmp-" + gone + "-0", std::string("doc.lumfx.tmp-notes")})
        write_bytes(dir / name, "partial");

    ASSERT_TRUE(write_file_atomic(dir / "doc.lumfx", "whole"));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"doc.lumfx", "doc.lumfx.tmp-" + alive + "-99",
                                            "other.lumfx.tmp-" + gone + "-0", "doc.lumfx.tmp-notes"}));
    EXPECT_EQ(read_bytes(dir / "doc.lumfx"), "whole");
}

}  // namespace
