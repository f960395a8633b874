// Replacing files whole: what a killed writer leaves behind, and what the replaced file
// keeps (its mode, the symbolic link that leads to it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/atomic_write.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A process id that no process has: a child that has already ended and been reaped.
pid_t ended_process_id() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TAVRELIN_TEST_OUT) / "atomic_write" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path dir_;
};

// Writers killed part-way (here by the file-size limit's signal, at a byte count that
// does not depend on timing) leave neither a temporary file nor a damaged target.
TEST_F(AtomicWrite, KilledWritersLeaveNothingBehind) {
    const fs::path target = dir_ / "presets.json";
    write_bytes(target, "old");
    for (int i = 0; i < 5; ++i) {
        const ChildResult child = run_in_child([&] {
            limit_file_size(4096);
            auto written = write_file_atomic(target, std::string(64 * 1024, 'n'));
            return written ? std::string("written") : written.error();
        });
        ASSERT_EQ(child.signal, SIGXFSZ) << describe(child);
    }
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"presets.json"});
    EXPECT_EQ(read_bytes(target), "old");
}

// Temporaries in the folder whose writer has ended are cleared by the next write; those
// of a writer still running, and other files, stay.
TEST_F(AtomicWrite, StaleTemporariesOfEndedWritersAreCleared) {
    const std::string ended = std::to_string(ended_process_id());
    const std::string running = std::to_string(getppid());
    for (const std::string& name : std::vector<std::string>{".tavrelin-" + ended + "-0.tmp", ".tavrelin-" + ended + "-17.tmp",
                                                            ".tavrelin-" + running + "-3.tmp",
                                                            "other.lumfx.tmp-" + ended + "-0", ".tavrelin-notes.tmp"})
        write_bytes(dir_ / name, "partial");

    ASSERT_TRUE(write_file_atomic(dir_ / "doc.lumfx", "whole"));
    EXPECT_EQ(names_in(dir_), (std::set<std::string>{"doc.lumfx", ".tavrelin-" + running + "-3.tmp",
                                                     "other.lumfx.tmp-" + ended + "-0", ".tavrelin-notes.tmp"}));
    EXPECT_EQ(read_bytes(dir_ / "doc.lumfx"), "whole");
}

TEST_F(AtomicWrite, ReplacedFileKeepsItsMode) {
    for (const unsigned mode : {0600u, 0640u, 0755u}) {
        const fs::path target = dir_ / "presets.json";
        write_bytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(write_file_atomic(target, "new"));
        EXPECT_EQ(mode_of(target), mode);
        EXPECT_EQ(read_bytes(target), "new");
    }
    // A new file gets the usual mode for new files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(write_file_atomic(dir_ / "fresh.json", "x"));
    EXPECT_EQ(mode_of(dir_ / "fresh.json"), 0666u & ~unsigned(mask));
}

// The link stays a link, and the file it leads to (through a chain of links, relative
// or absolute) gets the new content; a link to a missing file creates that file.
TEST_F(AtomicWrite, WritesThroughSymbolicLinks) {
    fs::create_directories(dir_ / "real");
    write_bytes(dir_ / "real" / "presets.json", "old");
    ASSERT_EQ(::chmod((dir_ / "real" / "presets.json").c_str(), 0600), 0);
    fs::create_symlink("real/presets.json", dir_ / "middle.json");
    fs::create_symlink(dir_ / "middle.json", dir_ / "presets.json");

    ASSERT_TRUE(write_file_atomic(dir_ / "presets.json", "new"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "presets.json"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "middle.json"));
    EXPECT_EQ(read_bytes(dir_ / "real" / "presets.json"), "new");
    EXPECT_EQ(mode_of(dir_ / "real" / "presets.json"), 0600u);
    EXPECT_EQ(names_in(dir_ / "real"), std::set<std::string>{"presets.json"});

    fs::create_symlink("real/later.json", dir_ / "dangling.json");
    ASSERT_TRUE(write_file_atomic(dir_ / "dangling.json", "made"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.json"));
    EXPECT_EQ(read_bytes(dir_ / "real" / "later.json"), "made");
}

// Something that is not a plain file (a pipe here, like a device) is written into,
// never replaced.
TEST_F(AtomicWrite, PipesAreWrittenInPlace) {
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(write_file_atomic(pipe, "through"));
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"pipe"});
}

// A pipe that nobody reads fails at once with the system's reason, instead of holding
// the writer (an editor's window, a batch run) for ever; the pipe stays.
TEST_F(AtomicWrite, APipeNobodyReadsFailsAtOnce) {
    const fs::path pipe = dir_ / "p.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const ChildResult child = run_in_child([&] {
        auto written = write_file_atomic(pipe, "never read");
        return written ? std::string("written") : written.error();
    }, std::chrono::seconds(10));
    EXPECT_FALSE(child.timed_out) << "the write waited for a reader";
    EXPECT_EQ(child.report, pipe.string() + ": No such device or address (os error 6)") << describe(child);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"p.png"});
}

// A reader that leaves part-way makes the write fail (EPIPE) without ending the writer
// by SIGPIPE, and the writer's signal mask is as it was.
TEST_F(AtomicWrite, APipeWhoseReaderLeavesFailsTheWrite) {
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const ChildResult child = run_in_child([&] {
        // The reading end is open before the write starts, and only the reader holds it.
        const int reading = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const pid_t reader = fork();
        if (reader == 0) {
            // Takes a little once there is something, then leaves with the rest unread.
            char some[100];
            while (::read(reading, some, sizeof some) <= 0) ::usleep(1000);
            _exit(0);
        }
        ::close(reading);
        sigset_t before;
        pthread_sigmask(SIG_SETMASK, nullptr, &before);
        // More than a pipe holds, so the write is still going when the reader leaves.
        auto written = write_file_atomic(pipe, std::string(4 << 20, 'x'));
        int reader_status = 0;
        waitpid(reader, &reader_status, 0);
        sigset_t after;
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        sigset_t pending;
        sigpending(&pending);
        std::string report = written ? std::string("written") : written.error();
        if (sigismember(&before, SIGPIPE) != sigismember(&after, SIGPIPE)) report += "; mask changed";
        if (sigismember(&pending, SIGPIPE)) report += "; SIGPIPE pending";
        return report;
    }, std::chrono::seconds(10));
    EXPECT_EQ(child.report, pipe.string() + ": Broken pipe (os error 32)") << describe(child);
}

}  // namespace
