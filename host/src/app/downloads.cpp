/*
 * Chooses the folder where the download save dialog starts.
 */
#include "app/downloads.hpp"

#include <system_error>

namespace ostrel::app {

std::filesystem::path download_folder(const char* configured, const std::filesystem::path& home) {
  if (configured && *configured) return configured;
  // This overload never throws; an unreadable ~/Downloads counts as missing, so home is returned.
  std::error_code error;
  const std::filesystem::path usual = home / "Downloads";
  return std::filesystem::is_directory(usual, error) ? usual : home;
}

}  // namespace ostrel::app
