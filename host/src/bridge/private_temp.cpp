#include "bridge/private_temp.hpp"

#include <glib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace ostrel::bridge {

namespace fs = std::filesystem;

PrivateTempFolder::PrivateTempFolder(const fs::path& parent) {
  // mkdtemp semantics: a new folder or a failure, never one that already existed.
  std::string pattern = (parent / "ostrel-XXXXXX").string();
  if (g_mkdtemp_full(pattern.data(), 0700) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder in " + parent.string());
  }
  path_ = fs::canonical(pattern);
}

PrivateTempFolder::~PrivateTempFolder() {
  // Removes links found inside, never what they point at.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace ostrel::bridge
