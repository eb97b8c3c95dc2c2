#include "bridge/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace fs = std::filesystem;

namespace ostrel::bridge {

FileError::FileError(int error_number, const fs::path& path)
    : std::runtime_error(std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
                         "): " + path.string()),
      errno_(error_number) {}

namespace {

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
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

mode_t process_umask() {
  // umask() can only be read by setting it; do it once, before any other thread writes files.
  static const mode_t value = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }();
  return value;
}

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

std::optional<std::int64_t> millis(const struct statx_timestamp& t, bool present) {
  if (!present) return std::nullopt;
  return t.tv_sec * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace

bool path_exists(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  fail(path);
}

std::vector<DirEntry> read_dir(const fs::path& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) fail(path, ec.value());
  std::vector<DirEntry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const auto type = it->symlink_status(ec).type();
    if (ec) fail(it->path(), ec.value());
    entries.push_back({it->path().filename().string(), type == fs::file_type::directory, type == fs::file_type::regular,
                       type == fs::file_type::symlink});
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
  if (S_ISDIR(st.st_mode)) fail(path, EISDIR);
  std::string bytes;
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
  // A hidden sibling, so the rename stays on one file system.
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name += ".XXXXXX";
  std::string temp = (path.parent_path() / name).string();
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) fail(path);
  try {
    struct stat st;
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~process_umask());
    if (::fchmod(fd.get(), mode) != 0) fail(path);
    write_all(fd.get(), bytes, path);
    if (durable && ::fsync(fd.get()) != 0) fail(path);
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
    if (!ec && !fs::is_directory(path)) ec = std::make_error_code(std::errc::file_exists);
  } else if (::mkdir(path.c_str(), 0777) != 0) {
    fail(path);
  }
  if (ec) fail(path, ec.value());
}

void remove_path(const fs::path& path, bool recursive) {
  struct stat st;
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
  if (::rename(from.c_str(), to.c_str()) != 0) fail(from.string() + " -> " + to.string());
}

FileStat stat_path(const fs::path& path) {
  struct statx sx;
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

}  // namespace ostrel::bridge
