// The common item dialogs, driven the way a user does: a helper thread waits for the
// dialog to appear and presses one of its buttons.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <thread>

#include "platform/file_dialog.h"

namespace {

namespace fs = std::filesystem;

// Carries the found window out of the EnumWindows callback through its LPARAM.
struct Search {
    HWND found = nullptr;
};

// Returns FALSE to stop the enumeration at the first visible window of this process whose class is
// the standard dialog class "#32770". It returns TRUE to keep looking.
BOOL CALLBACK find_own_dialog(HWND window, LPARAM data) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (owner != GetCurrentProcessId() || !IsWindowVisible(window) || std::wstring(kind) != L"#32770") return TRUE;
    reinterpret_cast<Search*>(data)->found = window;
    return FALSE;
}

// Presses `button` of this process's dialog once it shows; gives up after ten seconds.
std::thread press_when_shown(int button) {
    // Tries 500 times with 20 ms sleeps, about ten seconds. The click is posted as a WM_COMMAND
    // with BN_CLICKED, so the dialog handles it as a button press once show_file_dialog is running
    // the dialog.
    return std::thread([button] {
        for (int tries = 0; tries < 500; ++tries) {
            Search search;
            EnumWindows(find_own_dialog, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                return;
            }
            Sleep(20);
        }
    });
}

// Each test starts with an empty folder of its own under the test output.
fs::path fresh_folder(const char* name) {
    const fs::path folder = fs::path(TAVRELIN_TEST_OUT) / "file_dialog" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// fs::equivalent compares the folders themselves, so a differently spelled path to the same folder
// still passes.
TEST(FileDialog, SaveOffersTheDefaultNameInTheStartFolder) {
    const fs::path folder = fresh_folder("save");
    std::thread user = press_when_shown(IDOK);
    const FileDialogResult chosen =
        show_file_dialog(FileDialogKind::Save, {{"PNG image", {"png"}}, "campfire.png", folder});
    user.join();
    ASSERT_TRUE(chosen.has_value()) << chosen.error();
    ASSERT_TRUE(chosen->has_value());
    EXPECT_EQ((*chosen)->filename(), "campfire.png");
    EXPECT_TRUE(fs::equivalent((*chosen)->parent_path(), folder)) << (*chosen)->string();
}

// Cancelling gives a result that holds a value, so there is no error, while the inner optional is
// empty, so no path was chosen.
TEST(FileDialog, CancelIsNoChoiceAndNoError) {
    const fs::path folder = fresh_folder("cancel");
    std::thread user = press_when_shown(IDCANCEL);
    const FileDialogResult chosen =
        show_file_dialog(FileDialogKind::Open, {{"Tavrelin look", {"lumfx"}}, "", folder});
    user.join();
    ASSERT_TRUE(chosen.has_value()) << chosen.error();
    EXPECT_FALSE(chosen->has_value());
}

}  // namespace
