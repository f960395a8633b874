/*
 * Pins each listed controller library that is already loaded, so it stays in the process after the
 * window library frees it.
 */
#include "platform/controller_libraries.h"

#include <windows.h>

namespace {

constexpr const wchar_t* controller_libraries[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll",
                                                   L"xinput1_2.dll", L"xinput1_1.dll", L"dinput8.dll"};

}  // namespace

void keep_controller_libraries_loaded() {
    for (const wchar_t* name : controller_libraries) {
        HMODULE loaded;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &loaded);  // fails when not loaded
    }
}
