#pragma once
// A stand-in for the native file dialog: it records every request and gives the answer the
// test set, a path, a cancel (nothing) or an error. App::show_dialog is a plain function
// pointer, so the double keeps its state in one static record; each test resets it.
#include <utility>
#include <vector>

#include "app/app.h"

struct DialogDouble {
    struct Shown {
        FileDialogKind kind;
        FileDialogRequest request;
    };
    static inline std::vector<Shown> shown;
    static inline FileDialogResult answer = std::optional<std::filesystem::path>();

    static FileDialogResult show(FileDialogKind kind, const FileDialogRequest& request) {
        shown.push_back({kind, request});
        return answer;
    }
    // Puts the double into `app` with a fresh record and the given answer.
    static void install(App& app, FileDialogResult first_answer = std::optional<std::filesystem::path>()) {
        shown.clear();
        answer = std::move(first_answer);
        app.show_dialog = show;
    }
    static void choose(std::filesystem::path path) { answer = std::optional(std::move(path)); }
    static void cancel() { answer = std::optional<std::filesystem::path>(); }
    static void fail(std::string reason) { answer = std::unexpected(std::move(reason)); }
};
