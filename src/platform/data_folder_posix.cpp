#include "platform/data_folder.h"

#include <cstdlib>

std::optional<std::filesystem::path> user_data_folder() {
    std::filesystem::path base;
    if (const char* appdata = std::getenv("APPDATA")) {
        base = appdata;
    } else {
        // An empty XDG_DATA_HOME counts as unset, as the XDG base directory rules say.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            base = xdg;
        else if (home)
            base = std::filesystem::path(home) / ".local" / "share";
        else
            return std::nullopt;
    }
    return base / "Quorvane" / "Tavrelin";
}
