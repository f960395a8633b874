// Native open and save dialogs on Windows: the shell's common item dialogs
// (IFileOpenDialog, IFileSaveDialog), modal to the window that is active.
#include "platform/file_dialog.h"

#include <windows.h>
#include <shobjidl.h>

#include "platform/os_error.h"
#include "platform/utf8.h"

namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p_) p_->Release();
    }
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

std::wstring wide(std::string_view utf8) {
    const std::u16string text = utf16_from_utf8(utf8);
    return std::wstring(text.begin(), text.end());
}

std::unexpected<std::string> dialog_failed(HRESULT hr) {
    return std::unexpected("the file dialog cannot be shown: " + os_error_text(static_cast<int>(hr)));
}

// COM on the calling (UI) thread, apartment-threaded as the shell's dialogs want it.
// Started once and kept: the dialogs come back many times in a session.
HRESULT start_com() {
    static const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Someone else started COM on this thread in another mode: the dialogs still work.
    return started == RPC_E_CHANGED_MODE ? S_OK : started;
}

}  // namespace

FileDialogResult show_file_dialog(FileDialogKind kind, const FileDialogRequest& request) {
    if (HRESULT hr = start_com(); FAILED(hr)) return dialog_failed(hr);
    ComRef<IFileDialog> dialog;
    const CLSID& which = kind == FileDialogKind::Open ? CLSID_FileOpenDialog : CLSID_FileSaveDialog;
    if (HRESULT hr = CoCreateInstance(which, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out())); FAILED(hr))
        return dialog_failed(hr);

    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options))) dialog->SetOptions(options | FOS_FORCEFILESYSTEM);

    std::wstring patterns;
    for (const std::string& extension : request.filter.extensions)
        patterns += (patterns.empty() ? L"*." : L";*.") + wide(extension);
    const std::wstring filter_name = wide(request.filter.name);
    const COMDLG_FILTERSPEC spec{filter_name.c_str(), patterns.c_str()};
    if (!patterns.empty()) {
        dialog->SetFileTypes(1, &spec);
        dialog->SetFileTypeIndex(1);
        // A name typed without its extension gets the filter's first one.
        dialog->SetDefaultExtension(wide(request.filter.extensions.front()).c_str());
    }
    if (kind == FileDialogKind::Save && !request.default_name.empty())
        dialog->SetFileName(wide(request.default_name).c_str());
    if (request.start_folder) {
        // The shell parses full paths in Windows form only ("C:\a\b", not "a" or "/a/b").
        // A start folder that is gone is no error: the dialog starts where it likes.
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::absolute(*request.start_folder, ignored).make_preferred();
        ComRef<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(full.c_str(), nullptr, IID_PPV_ARGS(folder.out()))))
            dialog->SetFolder(folder.get());
    }

    const HRESULT shown = dialog->Show(GetActiveWindow());
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::filesystem::path>();
    if (FAILED(shown)) return dialog_failed(shown);
    ComRef<IShellItem> chosen;
    if (HRESULT hr = dialog->GetResult(chosen.out()); FAILED(hr)) return dialog_failed(hr);
    wchar_t* name = nullptr;
    if (HRESULT hr = chosen->GetDisplayName(SIGDN_FILESYSPATH, &name); FAILED(hr)) return dialog_failed(hr);
    std::filesystem::path path(name);
    CoTaskMemFree(name);
    return std::optional<std::filesystem::path>(std::move(path));
}
