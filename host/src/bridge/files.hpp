#pragma once

// File-system operations of the bridge. Paths here are already resolved by the PathScope;
// failures throw FileError with the system's reason and the path.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::bridge {

class FileError : public std::runtime_error {
 public:
  FileError(int error_number, const std::filesystem::path& path);
  int error_number() const { return errno_; }

 private:
  int errno_;
};

struct DirEntry {
  std::string name;
  bool is_directory;
  bool is_file;
  bool is_symlink;
};

struct FileStat {
  std::uint64_t size;
  bool is_directory;
  bool is_file;
  // Milliseconds since the epoch; empty where the file system keeps none.
  std::optional<std::int64_t> mtime, atime, birthtime;
};

bool path_exists(const std::filesystem::path& path);
// Entries sorted by name; types are those of the entries themselves (links are not followed).
// Temporary files of interrupted writes are never listed; those older than `kLeftoverAge` are
// removed on the way.
std::vector<DirEntry> read_dir(const std::filesystem::path& path);
std::string read_file(const std::filesystem::path& path);
// Writes a temporary file beside the target, flushes it to disk and renames it over the target,
// so a crash leaves either the old or the new content, never a truncated file. An existing
// target keeps its permissions. The temporary name has a fixed length whatever the target's
// name, and the first write into a folder in a run sweeps the leftovers of interrupted ones. Without `durable` the
// flushes are skipped: for scratch copies that are rewritten whole on next use and need not survive a crash.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes, bool durable = true);
void make_dir(const std::filesystem::path& path, bool recursive);
// A folder that is not empty is removed only when `recursive`.
void remove_path(const std::filesystem::path& path, bool recursive);
void rename_path(const std::filesystem::path& from, const std::filesystem::path& to);
FileStat stat_path(const std::filesystem::path& path);

// True for the name of a temporary file that write_file_atomic makes (".ostrel-XXXXXX.tmp").
bool is_write_leftover(std::string_view name);

// A temporary file untouched for this long belongs to no write in progress: a write keeps
// its file's modification time fresh until the rename, and another host writing the same
// folder gets this long before its file counts as left over.
inline constexpr std::chrono::seconds kLeftoverAge{60};

// Removes the temporary files of interrupted writes in `folder` (not below it) last modified
// before `now - kLeftoverAge`. Best effort: a file that cannot be removed stays, unlisted.
void sweep_write_leftovers(const std::filesystem::path& folder);

}  // namespace ostrel::bridge
