/*
 * Bridge file-system operations built on POSIX calls, each failure thrown as FileError carrying
 * errno and the path. write_file_atomic writes a randomly named hidden sibling, fixes its mode,
 * optionally fsyncs it and renames it over the target, removing the temporary file on any failure.
 * Temporary files left by interrupted writes are hidden from read_dir and deleted once older than
 * kLeftoverAge: during listing, or by a sweep made on the first write into each folder in a run.
 * Fd closes descriptors on every exit.
 */
#include "bridge/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace ostrel::bridge {

// The text reads like "No such file or directory (os error 2): /a/b", using the C library's
// wording.
FileError::FileError(int error_number, const fs::path& path)
    : std::runtime_error(std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
                         "): " + path.string()),
      errno_(error_number) {}

namespace {

// The default argument reads errno at the call, so it must come straight after the failing system
// call, before anything else can change errno.
[[noreturn]] void fail(const fs::path& path, int error_number = errno) { throw FileError(error_number, path); }

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Lets a caller close the descriptor itself and check the result; the destructor then closes
  // nothing.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The function-local static is initialised once, so umask is set and restored only on the first
// call.
mode_t process_umask() {
  // umask() can only be read by setting it; do it once, before any other thread writes files.
  static const mode_t value = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }();
  return value;
}

// write may store fewer bytes than asked. For example, if 64 KiB of a 100 KiB buffer go through,
// the loop writes the remaining 36 KiB; EINTR retries.
void write_all(int fd, std::string_view bytes, const fs::path& shown) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(shown);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr std::string_view kTempPrefix = ".ostrel-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandom = 6;  // mkostemps' "XXXXXX"

// Does not follow links, so only a regular file can count as a leftover. For example, with
// kLeftoverAge 60 and mtime 1000, now 1059 gives false and 1060 gives true.
bool is_leftover_old_enough(int dir_fd, const char* name, const struct timespec& now) {
  struct stat st;
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  return st.st_mtim.tv_sec + kLeftoverAge.count() <= now.tv_sec;
}

// Sweeps each folder once per run on its first write; read_dir catches later leftovers.
void sweep_once(const fs::path& folder) {
  // Shared by every thread, since writes run on worker threads. The insert is done under the lock
  // so only the first caller sweeps a folder, and the sweep itself runs unlocked.
  static std::mutex mutex;
  static std::set<fs::path> swept;
  {
    std::lock_guard lock{mutex};
    if (!swept.insert(folder).second) return;
  }
  sweep_write_leftovers(folder);
}

// present is false when the file system did not fill that field. For example, 1 s and 500,000,000
// ns give 1500.
std::optional<std::int64_t> millis(const struct statx_timestamp& t, bool present) {
  if (!present) return std::nullopt;
  return t.tv_sec * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace

bool path_exists(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  // Other errors, such as EACCES, throw instead of claiming the path is absent.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  fail(path);
}

std::vector<DirEntry> read_dir(const fs::path& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) fail(path, ec.value());
  std::vector<DirEntry> entries;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // increment(ec) ends the loop on an error, and that error is checked after the loop.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_write_leftover(name)) {
      // Never shown, so never exported or built; removed once it is surely abandoned.
      if (is_leftover_old_enough(AT_FDCWD, it->path().c_str(), now)) ::unlink(it->path().c_str());
      continue;
    }
    // symlink_status does not follow links, so a link to a folder reports is_symlink with
    // is_directory false.
    const auto type = it->symlink_status(ec).type();
    if (ec) fail(it->path(), ec.value());
    entries.push_back(
        {name, type == fs::file_type::directory, type == fs::file_type::regular, type == fs::file_type::symlink});
  }
  if (ec) fail(path, ec.value());
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::string read_file(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(path);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail(path);
  // Opening a folder read-only succeeds, so fstat is what turns it into EISDIR.
  if (S_ISDIR(st.st_mode)) fail(path, EISDIR);
  std::string bytes;
  // The size is only a hint: the loop reads until end of file, so a file that grows or shrinks
  // meanwhile is still read whole.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(path);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void write_file_atomic(const fs::path& path, std::string_view bytes, bool durable) {
  sweep_once(path.parent_path());
  // A hidden sibling, so the rename stays on one file system. Its name does not grow with the
  // target's: a 250-byte name plus a prefix and a suffix would pass the 255-byte limit.
  std::string temp = (path.parent_path() / ".ostrel-XXXXXX.tmp").string();
  // mkostemps creates the file exclusively with mode 0600, so fchmod below sets the mode the
  // target should have.
  Fd fd(::mkostemps(temp.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC));
  if (fd.get() < 0) fail(path);
  try {
    struct stat st;
    // An existing target keeps all its permission bits, including setuid and sticky. A new file
    // gets 0666 less the umask; for example, umask 022 gives 0644.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~process_umask());
    if (::fchmod(fd.get(), mode) != 0) fail(path);
    write_all(fd.get(), bytes, path);
    if (durable && ::fsync(fd.get()) != 0) fail(path);
    // release keeps Fd from closing the descriptor twice; close is checked because some file
    // systems report write errors only there.
    if (::close(fd.release()) != 0) fail(path);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail(path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (!durable) return;
  // Make the rename itself durable; the content is already safe, so a failure here is not one.
  Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

void make_dir(const fs::path& path, bool recursive) {
  std::error_code ec;
  if (recursive) {
    fs::create_directories(path, ec);
    // An existing file that is not a folder would otherwise pass as success; it is reported as
    // EEXIST.
    if (!ec && !fs::is_directory(path)) ec = std::make_error_code(std::errc::file_exists);
  } else if (::mkdir(path.c_str(), 0777) != 0) {
    fail(path);
  }
  if (ec) fail(path, ec.value());
}

void remove_path(const fs::path& path, bool recursive) {
  struct stat st;
  // lstat, so a link to a folder is unlinked itself and never followed.
  if (::lstat(path.c_str(), &st) != 0) fail(path);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) != 0) fail(path);
  } else if (!recursive) {
    if (::rmdir(path.c_str()) != 0) fail(path);  // ENOTEMPTY names the reason
  } else {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) fail(path, ec.value());
  }
}

void rename_path(const fs::path& from, const fs::path& to) {
  // Reports both names, as "from -> to", in the error text.
  if (::rename(from.c_str(), to.c_str()) != 0) fail(from.string() + " -> " + to.string());
}

FileStat stat_path(const fs::path& path) {
  struct statx sx;
  // stx_mask says which timestamps the file system actually filled; millis turns a missing one
  // into an empty value.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) fail(path);
  return FileStat{
      sx.stx_size,
      S_ISDIR(sx.stx_mode),
      S_ISREG(sx.stx_mode),
      millis(sx.stx_mtime, sx.stx_mask & STATX_MTIME),
      millis(sx.stx_atime, sx.stx_mask & STATX_ATIME),
      millis(sx.stx_btime, sx.stx_mask & STATX_BTIME),
  };
}

bool is_write_leftover(std::string_view name) {
  // The name must be exactly 8 + 6 + 4 = 18 characters. For example, ".ostrel-a1B2c3.tmp" matches
  // but ".ostrel-a1B2c3.tmp.bak" does not.
  if (name.size() != kTempPrefix.size() + kTempRandom + kTempSuffix.size()) return false;
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  const auto random = name.substr(kTempPrefix.size(), kTempRandom);
  return std::all_of(random.begin(), random.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

void sweep_write_leftovers(const fs::path& folder) {
  // A missing or unreadable folder means nothing to sweep and is not an error.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Lets fstatat and unlinkat work on names relative to the open folder.
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (is_write_leftover(entry->d_name) && is_leftover_old_enough(fd, entry->d_name, now)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace ostrel::bridge
