#include "bridge/path_scope.hpp"

#include <glib.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace ostrel::bridge {

namespace {

fs::path canonical_or_refuse(const fs::path& absolute, std::string_view shown) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  // A loop of links or an unreadable parent: nothing can be said about where it leads.
  if (ec) throw Refused("path not allowed: " + std::string(shown));
  return canonical;
}

fs::path absolute_or_refuse(std::string_view path) {
  // An embedded NUL would silently cut the path short in every system call.
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    throw Refused("path not allowed: " + std::string(path));
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) throw Refused("path not allowed: " + std::string(path));
  return absolute.lexically_normal();
}

}  // namespace

bool is_within(const fs::path& inner, const fs::path& outer) {
  auto in = inner.begin();
  for (auto out = outer.begin(); out != outer.end(); ++out, ++in) {
    // A trailing separator shows up as an empty last component; it covers the same folder.
    if (out->empty() && std::next(out) == outer.end()) break;
    if (in == inner.end() || *in != *out) return false;
  }
  return true;
}

PathScope::PathScope(std::vector<fs::path> roots, fs::path temp_dir) {
  for (const auto& root : roots) {
    std::error_code ec;
    if (root.empty()) continue;
    fs::path canonical = fs::weakly_canonical(fs::absolute(root), ec);
    if (!ec && std::find(roots_.begin(), roots_.end(), canonical) == roots_.end()) roots_.push_back(canonical);
  }
  std::error_code ec;
  temp_dir_ = fs::weakly_canonical(fs::absolute(temp_dir), ec);
  if (ec) temp_dir_ = temp_dir;
}

PathScope PathScope::for_user(const fs::path& temp_dir) {
  std::vector<fs::path> roots{g_get_home_dir()};
  for (const auto dir : {G_USER_DIRECTORY_DESKTOP, G_USER_DIRECTORY_DOCUMENTS, G_USER_DIRECTORY_DOWNLOAD}) {
    if (const char* path = g_get_user_special_dir(dir)) roots.emplace_back(path);
  }
  roots.emplace_back(g_get_tmp_dir());
  return PathScope(std::move(roots), temp_dir);
}

bool PathScope::contains(const fs::path& canonical) const {
  return std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& root) { return is_within(canonical, root); });
}

bool PathScope::holds_root(const fs::path& canonical) const {
  return std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& root) { return is_within(root, canonical); });
}

fs::path PathScope::resolve(std::string_view path) const {
  const fs::path canonical = canonical_or_refuse(absolute_or_refuse(path), path);
  if (!contains(canonical)) throw Refused("path not allowed: " + std::string(path));
  return canonical;
}

fs::path PathScope::resolve_entry(std::string_view path) const {
  const fs::path absolute = absolute_or_refuse(path);
  const fs::path name = absolute.filename();
  // "/" and "/a/.." normalise to folders without a name of their own: nothing to act on.
  if (name.empty() || name == "." || name == "..") throw Refused("path not allowed: " + std::string(path));
  const fs::path entry = canonical_or_refuse(absolute.parent_path(), path) / name;
  if (!contains(entry)) throw Refused("path not allowed: " + std::string(path));
  return entry;
}

}  // namespace ostrel::bridge
