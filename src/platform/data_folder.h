#pragma once
// The per-user data folder: APPDATA when set (on every platform); elsewhere than Windows
// then XDG_DATA_HOME (when not empty), else HOME/.local/share; then Quorvane/Tavrelin.
// Values are used unchanged (an empty APPDATA gives a relative path). Creates nothing.
#include <filesystem>
#include <optional>

// Nothing when none of the variables is set.
std::optional<std::filesystem::path> user_data_folder();
