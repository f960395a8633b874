// The native file dialog on a private Xvfb, driven like a user with xdotool: where it
// starts, the name it proposes, what it returns for a choice or a cancel, and the reason
// it gives when it cannot be shown at all.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/file_dialog.h"
#include "support/run_program.h"
#include "support/x11_display.h"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::vector<std::string>>;  // xdotool commands, one per entry

// One display for the whole program: GTK opens it on the first dialog and keeps it.
const std::string& display() {
    static XvfbServer xvfb;
    static const bool set = [] {
        ::setenv("DISPLAY", xvfb.name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus to wait for
        ::unsetenv("GTK_USE_PORTAL");
        ::setenv("GSETTINGS_BACKEND", "memory", 1);  // no session bus to keep the chooser's settings
        ::setenv("LC_ALL", "C.UTF-8", 1);            // a user's locale, for GTK to find when it starts
        return true;
    }();
    (void)set;
    return xvfb.name();
}

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> timed = {"20", "xdotool"};
    timed.insert(timed.end(), args.begin(), args.end());
    return run_program("/usr/bin/timeout", timed, {{"DISPLAY", display()}}).exit_code == 0;
}

// Shows the dialog on this thread (GTK's) while another waits for its window titled
// `title`, focuses it and plays `keys`. A dialog that cannot be driven ends the program
// (and its Xvfb) rather than leaving the test waiting for ever.
FileDialogResult show_and_play(FileDialogKind kind, const FileDialogRequest& request, const char* title,
                               const Keys& keys) {
    display();
    std::promise<void> closed;
    std::thread user([&, done = closed.get_future()] {
        const bool played = [&] {
            const ProgramResult found = run_program(
                "/usr/bin/timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--name", title},
                {{"DISPLAY", display()}});
            if (found.exit_code != 0) return false;
            const std::string window = found.out.substr(0, found.out.find('\n'));
            if (!xdotool({"windowfocus", "--sync", window})) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the entry takes focus on map
            for (const auto& step : keys)
                if (!xdotool(step)) return false;
            return true;
        }();
        if (done.wait_for(std::chrono::seconds(played ? 30 : 0)) != std::future_status::ready) {
            std::fprintf(stderr, "the dialog \"%s\" could not be driven\n", title);
            std::exit(3);
        }
    });
    FileDialogResult result = show_file_dialog(kind, request);
    closed.set_value();
    user.join();
    return result;
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TAVRELIN_TEST_OUT) / "file_dialog" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_FALSE(display().empty()) << "Xvfb did not start";
    }
    FileDialogRequest obj_request() const { return {{"Wavefront OBJ", {"obj"}}, "spirit_flame_ribbon.obj", dir_}; }

    fs::path dir_;
};

TEST_F(FileDialog, SaveProposesTheDefaultNameInTheStartFolder) {
    const FileDialogResult chosen =
        show_and_play(FileDialogKind::Save, obj_request(), "Save File", {{"key", "Return"}});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, dir_ / "spirit_flame_ribbon.obj");
}

TEST_F(FileDialog, SaveReturnsTheTypedNameAsTyped) {
    const FileDialogResult chosen = show_and_play(FileDialogKind::Save, obj_request(), "Save File",
                                                  {{"key", "ctrl+a"}, {"type", "--delay", "30", "typed"},
                                                   {"key", "Return"}});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, dir_ / "typed") << "no extension is added";
}

TEST_F(FileDialog, EscapeCancels) {
    const FileDialogResult chosen =
        show_and_play(FileDialogKind::Save, obj_request(), "Save File", {{"key", "Escape"}});
    ASSERT_TRUE(chosen) << "a cancel is no error: " << chosen.error();
    EXPECT_FALSE(*chosen);
}

TEST_F(FileDialog, OpenReturnsTheChosenFile) {
    std::ofstream(dir_ / "look.lumfx") << "{}";
    const FileDialogRequest request{{"Tavrelin document", {"lumfx"}}, "", dir_};
    const FileDialogResult chosen = show_and_play(
        FileDialogKind::Open, request, "Open File",
        {{"key", "ctrl+l"}, {"type", "--delay", "30", (dir_ / "look.lumfx").string()}, {"key", "Return"}});
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, dir_ / "look.lumfx");
}

// GTK would take the user's locale for the whole process when it starts, and the editor's
// numbers would then be printed and read with a decimal comma in many countries.
TEST_F(FileDialog, StartingGtkLeavesTheProcessLocaleAlone) {
    const FileDialogResult chosen =
        show_and_play(FileDialogKind::Save, obj_request(), "Save File", {{"key", "Escape"}});
    ASSERT_TRUE(chosen) << chosen.error();
    ASSERT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

// GTK starts once per process: a display that cannot be used is tried in a fresh one.
TEST(FileDialogWithoutDisplay, SaysWhyInsteadOfCancelling) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto reason_for = [](const char* display_value) {
        if (display_value) ::setenv("DISPLAY", display_value, 1);
        else ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const FileDialogResult result = show_file_dialog(FileDialogKind::Open, {{"PNG", {"png"}}, "", std::nullopt});
        std::fprintf(stderr, "[%s]", result ? "no error" : result.error().c_str());
        std::exit(0);
    };
    EXPECT_EXIT(reason_for(nullptr), ::testing::ExitedWithCode(0), "\\[the file dialog could not be opened: GTK cannot start \\(no display is set\\)\\]");
    EXPECT_EXIT(reason_for(":4321"), ::testing::ExitedWithCode(0), "\\[the file dialog could not be opened: GTK cannot start on display :4321\\]");
}

}  // namespace
