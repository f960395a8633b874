#include <gtest/gtest.h>

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/atomic_write.h"
#include "presets/builtin_presets.h"
#include "support/child_process.h"
#include "presets/document_file.h"
#include "support/file_bytes.h"
#include "platform/path_utf8.h"
#include "presets/preset_file.h"
#include "support/system_error_texts.h"
#include "support/test_env.h"
#include "platform/text_file.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Params campfire() {
    for (const Params& p : builtin_presets())
        if (p.name == "Campfire") return p;
    ADD_FAILURE() << "no Campfire preset";
    return {};
}

// Each test gets its own empty folder, which also serves as APPDATA.
class LookFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TAVRELIN_TEST_OUT) / "look_files" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path preset_file() const { return dir_ / "Quorvane" / "Tavrelin" / "presets.json"; }

    fs::path dir_;
    EnvVar appdata_{"APPDATA", nullptr};  // replaced per test where a folder is wanted
    PresetFileState file_;                // what this test's loads and saves knew of the file
};

class PresetFile : public LookFiles {
protected:
    void SetUp() override {
        LookFiles::SetUp();
        set_env("APPDATA", path_to_utf8(dir_));
    }
};

// --- the user-preset file ---------------------------------------------------------------

TEST(PresetText, CampfireWorkedExample) {
    const std::string text = presets_text({campfire()});
    EXPECT_EQ(text.size(), 2137u);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 125u);
    const std::pair<int, const char*> listed[] = {
        {1, "["},
        {2, "  {"},
        {3, "    \"name\": \"Campfire\","},
        {4, "    \"effect\": 0,"},
        {5, "    \"width\": 0.48,"},
        {9, "    \"softness\": 0.25,"},
        {12, "    \"flow\": 1.0,"},
        {19, "    \"colors\": ["},
        {20, "      ["},
        {21, "        0.25,"},
        {22, "        0.03,"},
        {23, "        0.0"},
        {24, "      ],"},
        {40, "    ],"},
        {44, "    \"toon\": false,"},
        {45, "    \"bands\": 3.0,"},
        {52, "    \"slash_span\": 200.0,"},
        {77, "    \"mesh\": {"},
        {78, "      \"kind\": 0,"},
        {84, "      \"strands\": 2,"},
        {88, "      \"points\": ["},
        {89, "        ["},
        {90, "          -3.0,"},
        {114, "      \"segments\": 160,"},
        {120, "      \"along\": true,"},
        {122, "      \"opacity\": 1.0"},
        {123, "    }"},
        {124, "  }"},
        {125, "]"},
    };
    for (const auto& [number, line] : listed) EXPECT_EQ(lines[std::size_t(number - 1)], line) << "line " << number;
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find(" \n"), std::string::npos);
}

TEST(PresetText, BadFilesReadAsNothing) {
    const std::string good = presets_text({campfire()});
    const std::string cases[] = {
        "\xef\xbb\xbf" + good,                          // byte-order mark
        good.substr(0, good.size() - 2) + ",\n]",        // comma after the last element
        "{}",                                            // an object, not an array
        good + " x",                                     // text after the closing bracket
        "[{\"name\":\"a\",\"name\":\"b\"}]",             // repeated key
        "[{}, {\"width\":null}]",                        // one bad element spoils the list
        "",
    };
    for (const std::string& text : cases) EXPECT_FALSE(presets_from_text(text)) << text;
    auto one = presets_from_text(" \r\n\t[{}]\n ");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_TRUE(params_eq((*one)[0], Params{}));
}

TEST_F(PresetFile, EveryBuiltInPresetRoundTrips) {
    std::vector<Params> looks = builtin_presets();
    Params odd;
    odd.name = "q\"uote \\ back\nline\ttab \xc3\xa9";
    odd.width = -0.0f;
    odd.height = 1e-7f;
    odd.glow = 1.5e20f;
    odd.rim = std::numeric_limits<float>::denorm_min();
    odd.core = std::numeric_limits<float>::max();
    looks.push_back(odd);

    auto saved = save_presets(looks, file_);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->path, preset_file());
    EXPECT_EQ(saved->notice, "");
    EXPECT_EQ(read_bytes(preset_file()), presets_text(looks));

    const std::vector<Params> loaded = load_presets().presets;
    ASSERT_EQ(loaded.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_TRUE(params_eq(loaded[i], looks[i])) << looks[i].name;
    EXPECT_TRUE(std::signbit(loaded.back().width));
}

TEST_F(PresetFile, EmptyListIsTwoBytesAndFoldersAreCreated) {
    ASSERT_FALSE(fs::exists(dir_ / "Quorvane"));
    auto saved = save_presets({}, file_);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(read_bytes(preset_file()), "[]");
    EXPECT_TRUE(load_presets().presets.empty());
    // Nothing else is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(fs::directory_iterator(preset_file().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(PresetFile, UnreadableFileIsKeptBesideTheNewOne) {
    fs::create_directories(preset_file().parent_path());
    const std::string broken = "[{\"name\": \"Mine\", \"width\": 0.5,}]";  // hand-edited, trailing comma
    write_bytes(preset_file(), broken);
    ASSERT_TRUE(load_presets().presets.empty());

    auto saved = save_presets({campfire()}, file_);
    ASSERT_TRUE(saved) << saved.error();
    const fs::path kept = preset_file().parent_path() / "presets.unreadable-1.json";
    EXPECT_EQ(saved->notice, "The old preset file could not be read; it was kept as " + kept.string() + ".");
    EXPECT_EQ(read_bytes(kept), broken);
    ASSERT_EQ(load_presets().presets.size(), 1u);

    // The file is readable now: the next save keeps no copy.
    auto again = save_presets({}, file_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->notice, "");
    EXPECT_FALSE(fs::exists(preset_file().parent_path() / "presets.unreadable-2.json"));

    // A second unreadable file takes the next free name; the first copy stays.
    write_bytes(preset_file(), "\xff\xfe not UTF-8");
    auto third = save_presets({}, file_);
    ASSERT_TRUE(third);
    EXPECT_EQ(read_bytes(preset_file().parent_path() / "presets.unreadable-2.json"), "\xff\xfe not UTF-8");
    EXPECT_EQ(read_bytes(kept), broken);
}

// What happens to the preset file between the load and the first save, and whether that
// save keeps it aside (as presets.unreadable-1.json) before writing the list.
struct BetweenLoadAndSave {
    const char* name;
    std::optional<std::string> at_load;  // the file's text at the load; none for no file
    // What others do to the file before the save (the file's path is given).
    void (*meanwhile)(const fs::path& file);
    bool kept;  // the file on disk at the save is kept aside first
};

std::string two_looks() {
    Params mine = campfire();
    mine.name = "Mine";
    return presets_text({campfire(), mine});
}
std::string half_written() { return two_looks().substr(0, 1500); }

// Made beside the file and renamed over it: the way editors and sync clients replace.
void replace_with(const fs::path& file, const std::string& text) {
    write_bytes(fs::path(file) += ".new", text);
    fs::rename(fs::path(file) += ".new", file);
}

TEST_F(PresetFile, ASaveKeepsAsideEveryFileItDidNotRead) {
    const BetweenLoadAndSave cases[] = {
        // A file caught half-written at start holds looks the empty list does not have,
        // even when it reads again by the save.
        {"unreadable at load, whole again by the save", half_written(),
         [](const fs::path& f) { write_bytes(f, two_looks()); }, true},
        {"unreadable at load, unchanged", half_written(), [](const fs::path&) {}, true},
        {"unreadable at load, gone by the save", half_written(), [](const fs::path& f) { fs::remove(f); }, false},
        {"read at load, unchanged", two_looks(), [](const fs::path&) {}, false},
        {"read at load, replaced by an unreadable file", two_looks(),
         [](const fs::path& f) { replace_with(f, half_written()); }, true},
        {"read at load, written over in place", two_looks(), [](const fs::path& f) { write_bytes(f, half_written()); },
         true},
        // The same size and the old modification time put back, as a restore might.
        {"read at load, written over in place with its old time", two_looks(),
         [](const fs::path& f) {
             const auto time = fs::last_write_time(f);
             std::string text = two_looks();
             text.back() = ',';
             write_bytes(f, text);
             fs::last_write_time(f, time);
         },
         true},
        // Another copy of the editor saved meanwhile: the last save wins.
        {"read at load, replaced by a readable list", two_looks(),
         [](const fs::path& f) { replace_with(f, presets_text({campfire()})); }, false},
        {"missing at load, then an unreadable file", std::nullopt,
         [](const fs::path& f) { write_bytes(f, half_written()); }, true},
        {"missing at load, then a readable one", std::nullopt,
         [](const fs::path& f) { write_bytes(f, two_looks()); }, false},
    };
    for (const BetweenLoadAndSave& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path appdata = dir_ / c.name;
        set_env("APPDATA", path_to_utf8(appdata));
        const fs::path file = appdata / "Quorvane" / "Tavrelin" / "presets.json";
        const fs::path kept = file.parent_path() / "presets.unreadable-1.json";
        fs::create_directories(file.parent_path());
        if (c.at_load) write_bytes(file, *c.at_load);

        LoadedPresets loaded = load_presets();
        c.meanwhile(file);
        const std::string before_save = read_bytes(file);
        Params fire = campfire();
        fire.name = "Fire";
        loaded.presets.push_back(fire);
        auto saved = save_presets(loaded.presets, loaded.file);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(read_bytes(file), presets_text(loaded.presets));
        EXPECT_EQ(fs::exists(kept), c.kept);
        if (c.kept) {
            EXPECT_EQ(read_bytes(kept), before_save);
            EXPECT_EQ(saved->notice, "The old preset file could not be read; it was kept as " + path_to_utf8(kept) + ".");
        } else {
            EXPECT_EQ(saved->notice, "");
        }

        // The file written is the one the list knows: the next save keeps nothing.
        auto again = save_presets({}, loaded.file);
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(again->notice, "");
        EXPECT_FALSE(fs::exists(file.parent_path() / (c.kept ? "presets.unreadable-2.json" : "presets.unreadable-1.json")));
    }
}

// Lists are read up to 16 MiB; a larger file is not read at all, and kept aside by the
// next save like any file that cannot be read.
TEST_F(PresetFile, FilesAbove16MiBAreNotReadAndAreKeptAside) {
    fs::create_directories(preset_file().parent_path());
    const std::string list = "[{\"name\": \"Big\"}]";
    const std::size_t limit = std::size_t(16) << 20;
    write_bytes(preset_file(), list + std::string(limit - list.size(), ' '));
    LoadedPresets at_limit = load_presets();
    ASSERT_EQ(at_limit.presets.size(), 1u);
    EXPECT_EQ(at_limit.presets[0].name, "Big");

    const std::string above = list + std::string(limit - list.size() + 1, ' ');
    write_bytes(preset_file(), above);
    LoadedPresets loaded = load_presets();
    EXPECT_TRUE(loaded.presets.empty());
    auto saved = save_presets({campfire()}, loaded.file);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_NE(saved->notice, "");
    EXPECT_TRUE(read_bytes(preset_file().parent_path() / "presets.unreadable-1.json") == above);

    // A list that could not be read back is not written.
    Params huge = campfire();
    huge.name = std::string(limit, 'n');
    auto refused = save_presets({huge}, loaded.file);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "cannot save the presets: the list would be larger than 16 MiB");
    EXPECT_EQ(read_bytes(preset_file()), presets_text({campfire()}));
}

TEST_F(PresetFile, NonFiniteLookIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(save_presets({campfire()}, file_));
    const std::string before = read_bytes(preset_file());

    Params bad = campfire();
    bad.name = "Hot\nOne";
    bad.mesh.spin = std::numeric_limits<float>::infinity();
    auto saved = save_presets({campfire(), bad}, file_);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "cannot save the preset \"Hot\\nOne\": `mesh.spin` is not a finite number");
    EXPECT_EQ(read_bytes(preset_file()), before);

    bad = campfire();
    bad.outline_color[2] = std::nanf("");
    EXPECT_EQ(save_presets({bad}, file_).error(), "cannot save the preset \"Campfire\": `outline_color` is not a finite number");
}

TEST_F(PresetFile, FolderThatCannotBeMadeIsNamed) {
    write_bytes(dir_ / "file", "x");
    set_env("APPDATA", path_to_utf8(dir_ / "file"));
    auto saved = save_presets({}, file_);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), (dir_ / "file" / "Quorvane" / "Tavrelin").string() + ": Not a directory (os error 20)");
}

#ifndef _WIN32  // file modes and symbolic links as POSIX has them
// A link to the real file (a synced folder, say) stays a link, and the file keeps its
// mode: a private list stays private.
TEST_F(PresetFile, SavingWritesThroughALinkAndKeepsTheMode) {
    fs::create_directories(preset_file().parent_path());
    const fs::path real = dir_ / "synced" / "presets.json";
    fs::create_directories(real.parent_path());
    write_bytes(real, "[]");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink(real, preset_file());

    auto saved = save_presets({campfire()}, file_);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->notice, "");
    EXPECT_TRUE(fs::is_symlink(preset_file()));
    EXPECT_EQ(read_bytes(real), presets_text({campfire()}));
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(load_presets().presets.size(), 1u);
}
#endif

std::string loaded_name(const fs::path& path) {
    auto look = load_document(path);
    return look ? look->name : look.error();
}

#ifndef _WIN32  // pipes, devices and memory limits in a forked child: POSIX only
// "0,0,...,0": `count` elements of an array, two bytes each.
std::string zeros(std::size_t count) {
    std::string text(2 * count - 1, ',');
    for (std::size_t i = 0; i < text.size(); i += 2) text[i] = '0';
    return text;
}

// A pipe would hold the open forever and a device would hand out bytes without end: only
// plain files are read, whatever the name leads to.
TEST_F(PresetFile, OnlyPlainFilesAreRead) {
    const fs::path pipe = dir_ / "pipe.lumfx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero.lumfx");
    for (const fs::path& path : {pipe, dir_ / "zero.lumfx"}) {
        const ChildResult child = run_in_child([&] {
            limit_address_space_growth(256 << 20);
            return loaded_name(path);
        }, std::chrono::seconds(5));
        EXPECT_EQ(child.report, path.string() + ": not a regular file") << describe(child);
    }
    EXPECT_EQ(load_document(dir_).error(), dir_.string() + ": Is a directory (os error 21)");

    fs::create_directories(preset_file().parent_path());
    for (const fs::path& target : {pipe, dir_ / "zero.lumfx"}) {
        fs::remove(preset_file());
        fs::create_symlink(target, preset_file());
        const ChildResult child = run_in_child([&] {
            limit_address_space_growth(256 << 20);
            return std::to_string(load_presets().presets.size()) + " presets";
        }, std::chrono::seconds(5));
        EXPECT_EQ(child.report, "0 presets") << describe(child);
    }
}

// Members the loader never reads are checked but not kept: a megabyte of them costs no
// more than the text itself.
TEST_F(LookFiles, UnknownDocumentMembersAreNotKept) {
    const fs::path path = dir_ / "padded.lumfx";
    write_bytes(path, "{\"format\":\"quorvane-tavrelin\",\"junk\":[" + zeros(250000) +
                          "],\"look\":{\"junk\":[" + zeros(250000) + "],\"name\":\"Doc\"}}");
    const ChildResult child = run_in_child([&] {
        limit_address_space_growth(16 << 20);
        return loaded_name(path);
    });
    EXPECT_EQ(child.report, "Doc") << describe(child);
}

// An unknown key holding four million levels of nesting costs a bit a level to skip,
// not a record a level: the list reads within a few megabytes beyond its text.
TEST_F(LookFiles, DeepNestingInUnknownKeysReadsInLittleMemory) {
    ::setenv("APPDATA", dir_.c_str(), 1);
    fs::create_directories(preset_file().parent_path());
    constexpr std::size_t levels = 4'000'000;
    write_bytes(preset_file(), "[{\"junk\":" + std::string(levels, '[') + std::string(levels, ']') +
                                   ",\"name\":\"Deep\"}]");
    const ChildResult child = run_in_child([&] {
        limit_address_space_growth(24 << 20);
        const LoadedPresets loaded = load_presets();
        return loaded.presets.size() == 1 ? loaded.presets[0].name : std::to_string(loaded.presets.size()) + " presets";
    });
    EXPECT_EQ(child.report, "Deep") << describe(child);
}

// Running out of memory while loading (here a long array where the look's colours
// belong) is an error like any other, never the end of the program.
TEST_F(LookFiles, RunningOutOfMemoryIsAnError) {
    const fs::path path = dir_ / "heavy.lumfx";
    write_bytes(path, "{\"format\":\"quorvane-tavrelin\",\"look\":{\"colors\":[" + zeros(500000) + "]}}");
    const ChildResult document = run_in_child([&] {
        limit_address_space_growth(8 << 20);
        return loaded_name(path);
    });
    EXPECT_EQ(document.report, path.string() + ": Cannot allocate memory (os error 12)") << describe(document);

    // Every {} of the preset list is a whole look.
    ::setenv("APPDATA", dir_.c_str(), 1);
    fs::create_directories(preset_file().parent_path());
    std::string many = "[{}";
    for (int i = 0; i < 300000; ++i) many += ",{}";
    write_bytes(preset_file(), many + "]");
    const ChildResult presets = run_in_child([&] {
        limit_address_space_growth(16 << 20);
        return std::to_string(load_presets().presets.size()) + " presets";
    });
    EXPECT_EQ(presets.report, "0 presets") << describe(presets);
    EXPECT_EQ(load_presets().presets.size(), 300001u);
}
#endif
#ifdef _WIN32
// Only plain files are read: a named pipe or a device is refused before any read could
// wait or run on without end.
TEST_F(PresetFile, OnlyPlainFilesAreRead) {
    const fs::path pipe = LR"(\\.\pipe\tavrelin-look-files-test)";
    const HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    for (const fs::path& path : {pipe, fs::path("NUL")})
        EXPECT_EQ(loaded_name(path), path_to_utf8(path) + ": not a regular file");
    CloseHandle(server);
    EXPECT_EQ(load_document(dir_).error(), path_to_utf8(dir_) + ": " + os_error_text(ERROR_ACCESS_DENIED));
}
#endif

#ifdef _WIN32
// Nor is a named pipe written: a save there fails at once with the system's reason,
// whether or not a server listens, and nothing waits for a reader.
TEST_F(LookFiles, SavingIntoANamedPipeFailsAtOnce) {
    const fs::path pipe = LR"(\\.\pipe\tavrelin-look-files-save)";
    for (const bool listening : {false, true}) {
        const HANDLE server = listening ? CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0,
                                                           0, 0, nullptr)
                                        : INVALID_HANDLE_VALUE;
        auto saved = save_document(pipe, campfire());
        ASSERT_FALSE(saved) << listening;
        EXPECT_EQ(saved.error().rfind(path_to_utf8(pipe) + ": ", 0), 0u) << saved.error();
        EXPECT_NE(saved.error().find(" (os error "), std::string::npos) << saved.error();
        if (server != INVALID_HANDLE_VALUE) CloseHandle(server);
    }
}
#endif

TEST_F(LookFiles, DocumentsAboveOneMebibyteAreRefused) {
    const std::string document = "{\"format\":\"quorvane-tavrelin\",\"look\":{\"name\":\"Doc\"}}";
    const fs::path path = dir_ / "large.lumfx";
    write_bytes(path, document + std::string((1 << 20) - document.size(), ' '));
    EXPECT_EQ(loaded_name(path), "Doc");
    write_bytes(path, document + std::string((1 << 20) - document.size() + 1, ' '));
    EXPECT_EQ(loaded_name(path), path.string() + ": not an .lumfx file (larger than 1 MiB)");
}

TEST_F(LookFiles, DataFolderFromTheEnvironment) {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    EXPECT_FALSE(presets_path());
    auto saved = save_presets({campfire()}, file_);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "APPDATA is not set");
    EXPECT_TRUE(load_presets().presets.empty());

    set_env("HOME", "/home/someone");
#ifdef _WIN32
    EXPECT_FALSE(presets_path());  // only APPDATA counts on Windows
#else
    EXPECT_EQ(presets_path(), fs::path("/home/someone/.local/share/Quorvane/Tavrelin/presets.json"));
    set_env("XDG_DATA_HOME", "");  // empty counts as unset
    EXPECT_EQ(presets_path(), fs::path("/home/someone/.local/share/Quorvane/Tavrelin/presets.json"));
    set_env("XDG_DATA_HOME", "/data");
    EXPECT_EQ(presets_path(), fs::path("/data/Quorvane/Tavrelin/presets.json"));
#endif
    set_env("APPDATA", "/roaming");
    EXPECT_EQ(presets_path(), fs::path("/roaming") / "Quorvane" / "Tavrelin" / "presets.json");
    set_env("APPDATA", "");
    EXPECT_EQ(presets_path(), fs::path("Quorvane") / "Tavrelin" / "presets.json");
}

// --- the document file ------------------------------------------------------------------

TEST_F(LookFiles, CampfireDocumentWorkedExample) {
    const fs::path path = dir_ / "campfire.lumfx";
    ASSERT_TRUE(save_document(path, campfire()));
    const std::string text = read_bytes(path);
    EXPECT_EQ(text.size(), 2813u);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 128u);
    const std::pair<int, const char*> listed[] = {
        {1, "{"},
        {2, "  \"app\": \"0.2.0\","},
        {3, "  \"format\": \"quorvane-tavrelin\","},
        {4, "  \"look\": {"},
        {5, "    \"bands\": 3.0,"},
        {6, "    \"body\": 0.800000011920929,"},
        {7, "    \"colors\": ["},
        {8, "      ["},
        {9, "        0.25,"},
        {10, "        0.029999999329447746,"},
        {11, "        0.0"},
        {12, "      ],"},
        {31, "    \"distortion\": 0.3499999940395355,"},
        {32, "    \"effect\": 0,"},
        {43, "    \"mesh\": {"},
        {44, "      \"additive\": false,"},
        {45, "      \"along\": true,"},
        {78, "      \"segments\": 160,"},
        {88, "      \"y0\": 0.0"},
        {89, "    },"},
        {90, "    \"name\": \"Campfire\","},
        {121, "    \"width\": 0.47999998927116394,"},
        {125, "    \"wisps\": 0.6399999856948853"},
        {126, "  },"},
        {127, "  \"version\": 1"},
        {128, "}"},
    };
    for (const auto& [number, line] : listed) EXPECT_EQ(lines[std::size_t(number - 1)], line) << "line " << number;

    // The look's keys (four blanks in) come in byte order.
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        if (line.rfind("    \"", 0) == 0) keys.push_back(line.substr(5, line.find('"', 5) - 5));
    EXPECT_EQ(keys.size(), 50u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(LookFiles, EveryBuiltInPresetRoundTripsThroughADocument) {
    for (const Params& look : builtin_presets()) {
        const fs::path path = dir_ / (look.name + ".lumfx");
        ASSERT_TRUE(save_document(path, look)) << look.name;
        auto loaded = load_document(path);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_TRUE(params_eq(*loaded, look)) << look.name;
    }
    Params odd;
    odd.name = "say \"hi\"\nthen \\ go";
    odd.width = -0.0f;
    odd.height = 1e-7f;
    odd.core = std::numeric_limits<float>::max();
    odd.rim = std::numeric_limits<float>::denorm_min();
    odd.effect = 4294967295u;
    odd.mesh.seed = 77;
    const fs::path path = dir_ / "odd.lumfx";
    ASSERT_TRUE(save_document(path, odd));
    auto loaded = load_document(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_TRUE(params_eq(*loaded, odd));
    EXPECT_TRUE(std::signbit(loaded->width));
}

struct DocumentCase {
    const char* name;
    std::string text;
    std::string error;  // after "<path>: "; empty when the document reads
};

TEST_F(LookFiles, DocumentChecksInOrder) {
    const std::string look = "\"look\":{\"name\":\"Doc\"}";
    const std::string format = "\"format\":\"quorvane-tavrelin\"";
    const DocumentCase cases[] = {
        {"only format and look", "{" + format + "," + look + "}", ""},
        {"version 1 and app ignored", "{\"app\":[1,{}]," + format + "," + look + ",\"version\":1}", ""},
        {"version 2.0", "{" + format + "," + look + ",\"version\":2.0}", ""},
        {"version -1", "{" + format + "," + look + ",\"version\":-1}", ""},
        {"version as text", "{" + format + "," + look + ",\"version\":\"2\"}", ""},
        {"look twice", "{" + format + ",\"look\":{\"name\":\"First\"}," + look + "}", ""},
        {"keys in any order", "{" + look + ",\"version\":0," + format + "}", ""},
        {"version 2", "{" + format + "," + look + ",\"version\":2}",
         "made by a newer Tavrelin (format 2); update the Tavrelin"},
        {"huge version", "{" + format + "," + look + ",\"version\":18446744073709551615}",
         "made by a newer Tavrelin (format 18446744073709551615); update the Tavrelin"},
        {"format in other case", "{\"format\":\"Quorvane-Tavrelin\"," + look + "}", "not an .lumfx file"},
        {"format missing", "{" + look + "}", "not an .lumfx file"},
        {"format not a string", "{\"format\":1," + look + "}", "not an .lumfx file"},
        {"an array", "[\"quorvane-tavrelin\"]", "not an .lumfx file"},
        {"a number", "12", "not an .lumfx file"},
        {"format checked before version", "{\"version\":9}", "not an .lumfx file"},
        {"empty file", "", "not an .lumfx file (EOF while parsing a value at line 1 column 0)"},
        {"byte-order mark", "\xef\xbb\xbf{" + format + "}", "not an .lumfx file (expected value at line 1 column 1)"},
        {"text after the object", "{" + format + "} {}", "not an .lumfx file (trailing characters at line 1 column 32)"},
        {"unknown members skipped at every level",
         "{" + format + ",\"look\":{\"junk\":{\"name\":\"No\"},\"mesh\":{\"junk\":[{\"kind\":1}]},\"name\":\"Doc\"}}", ""},
        {"unknown member still checked", "{" + format + ",\"x\":{\"a\":[1,]}}",
         "not an .lumfx file (trailing comma at line 1 column 43)"},
        {"too deep", "{" + format + ",\"x\":" + std::string(200, '[') + "}",
         "not an .lumfx file (recursion limit exceeded at line 1 column 161)"},
        {"look missing", "{" + format + "}", "invalid type: null, expected struct Params"},
        {"look null", "{" + format + ",\"look\":null}", "invalid type: null, expected struct Params"},
        {"look error has no position", "{\n" + format + ",\n\"look\":{\n\"width\":null}}",
         "invalid type: null, expected f32"},
        {"version checked before look", "{" + format + ",\"look\":7,\"version\":3}",
         "made by a newer Tavrelin (format 3); update the Tavrelin"},
    };
    const fs::path path = dir_ / "doc.lumfx";
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(path, c.text);
        auto loaded = load_document(path);
        if (c.error.empty()) {
            ASSERT_TRUE(loaded) << loaded.error();
            EXPECT_EQ(loaded->name, "Doc");
        } else {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error(), path.string() + ": " + c.error);
        }
    }
}

TEST_F(LookFiles, DocumentFileErrors) {
    const fs::path missing = dir_ / "missing.lumfx";
    EXPECT_EQ(load_document(missing).error(), missing.string() + ": " + no_such_file_text());

    const fs::path latin1 = dir_ / "latin1.lumfx";
    write_bytes(latin1, "{\"format\":\"caf\xe9\"}");
    EXPECT_EQ(load_document(latin1).error(), latin1.string() + ": stream did not contain valid UTF-8");

    const fs::path no_folder = dir_ / "nowhere" / "x.lumfx";
    EXPECT_EQ(save_document(no_folder, Params{}).error(), no_folder.string() + ": " + no_such_folder_text());

    const fs::path path = dir_ / "bad.lumfx";
    Params bad;
    bad.colors[0][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(save_document(path, bad).error(), path.string() + ": cannot save \"Untitled\": `colors` is not a finite number");
    EXPECT_FALSE(fs::exists(path));
}

// --- platform pieces the files rest on --------------------------------------------------

TEST_F(LookFiles, AtomicWriteReplacesWholeFilesAndCleansUp) {
    const fs::path path = dir_ / "target.txt";
    write_bytes(path, std::string(10000, 'o'));
    ASSERT_TRUE(write_file_atomic(path, "new"));
    EXPECT_EQ(read_bytes(path), "new");

    // A failed write (the target is a folder) leaves the folder and no temporary file.
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder / "inside");
    auto failed = write_file_atomic(folder, "x");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), folder.string() + ": " + target_is_a_folder_text());
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST(Utf8Check, StrictForms) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ascii text longer than eight bytes", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", true},
        {"\xc3", false},                  // cut short
        {"abcdefgh\xe2\x82", false},      // cut short after the fast path
        {"\xc0\xaf", false},              // overlong
        {"\xe0\x80\xaf", false},          // overlong
        {"\xed\xa0\x80", false},          // surrogate
        {"\xf4\x90\x80\x80", false},      // above U+10FFFF
        {"\x80", false},                  // stray continuation
        {"\xe2\x28\xa1", false},          // bad continuation
        {"\xff", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

}  // namespace
