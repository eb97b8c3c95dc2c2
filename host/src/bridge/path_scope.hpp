#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::bridge {

// A bridge call the access policy does not allow. Its text names what was refused.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folders the page may touch. Every path is made absolute and canonical before it is
// compared, so "..", symlinks and prefix tricks ("/home/al" vs "/home/alice2") cannot leave them.
class PathScope {
 public:
  // Roots are canonicalised here. `temp_dir` is what the temporary-folder operation answers;
  // it is reachable only if it is also among the roots.
  PathScope(std::vector<std::filesystem::path> roots, std::filesystem::path temp_dir);

  // The user's home, desktop, documents and downloads folders and the system temporary folder;
  // `temp_dir` (inside the latter) is what the temporary-folder operation answers.
  static PathScope for_user(const std::filesystem::path& temp_dir);

  // The canonical form of `path` (symlinks resolved; a path that does not exist yet resolves
  // through its nearest existing parent). Throws Refused when it lies outside every root.
  std::filesystem::path resolve(std::string_view path) const;

  // Like resolve, but the last component itself is not followed: for operations on the entry
  // (remove, rename), where a symlink is the thing acted on, not its target.
  std::filesystem::path resolve_entry(std::string_view path) const;

  bool contains(const std::filesystem::path& canonical) const;
  // True when `canonical` is one of the roots or a folder above one: what removing it would
  // take away is a whole allowed folder (a home, the temporary folder), never a project.
  bool holds_root(const std::filesystem::path& canonical) const;
  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  const std::filesystem::path& temp_dir() const { return temp_dir_; }

 private:
  std::vector<std::filesystem::path> roots_;
  std::filesystem::path temp_dir_;
};

// True when `inner` is `outer` or lies below it, compared by whole components.
bool is_within(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace ostrel::bridge
