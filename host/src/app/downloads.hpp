#pragma once

#include <filesystem>

namespace ostrel::app {

// Where the save dialog for downloads opens: the configured XDG download folder, else
// ~/Downloads when it exists, else the home folder. Without a folder the dialog would open in
// the process's working folder, which means nothing to the user. `configured` is what
// g_get_user_special_dir answers (null when no user-dirs file names one).
std::filesystem::path download_folder(const char* configured, const std::filesystem::path& home);

}  // namespace ostrel::app
