/*
 * Answers one HTTP request from a folder that ServeRoot opens once as a directory handle.
 * handle_request accepts only GET and HEAD, strips the query and fragment, percent-decodes the
 * target, and hands it to find_file. find_file rejects unsafe segments and opens the rest with
 * openat2, so the kernel keeps the lookup beneath the folder. A found regular file becomes a
 * response whose body carries the open descriptor, an offset and a length for the session to send.
 * A single Range narrows that slice to a 206 or is refused with 416; every other outcome is a
 * short plain-text status answer.
 */
#include "preview/static_files.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>

#include "embed/mime_type.hpp"

namespace ostrel::preview {

namespace fs = std::filesystem;

namespace {

// prepare_payload sets Content-Length from the text before HEAD clears the body, so a HEAD answer
// still advertises the length a GET would receive.
http::response<http::string_body> text_response(http::status status, const Request& request, std::string_view text) {
  http::response<http::string_body> response{status, request.version()};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.keep_alive(request.keep_alive());
  response.body().assign(text.data(), text.size());
  response.prepare_payload();
  if (request.method() == http::verb::head) response.body().clear();
  return response;
}

// -1 marks a non-hex digit, which percent_decode treats as a malformed escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Opens `relative` below the root folder. RESOLVE_BENEATH makes the kernel refuse (EXDEV) any
// resolution that would leave it, through "..", an absolute or outward symlink, or a magic
// link; symlinks that stay inside are followed. O_NONBLOCK keeps a FIFO from hanging the open.
int open_beneath(int root, const std::string& relative) {
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

enum class Lookup { found, missing, forbidden };

// Finds the regular file that the decoded URL path names. A folder stands for its "index.html".
Lookup find_file(const ServeRoot& root, std::string_view url_path, FileHandle& file, struct stat& info,
                 std::string& relative) {
  // Splits on '/', skipping empty and "." segments: "/a//b/" yields "a/b". Using <= lets the last
  // segment be read even without a trailing slash.
  relative.clear();
  std::size_t start = 0;
  while (start <= url_path.size()) {
    auto end = url_path.find('/', start);
    if (end == std::string_view::npos) end = url_path.size();
    const auto part = url_path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Decoding came first, so "%2e%2e", "..%2f" and "%5c" all arrive here as plain characters.
    if (part == ".." || part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos) {
      return Lookup::forbidden;
    }
    if (!relative.empty()) relative.push_back('/');
    relative.append(part);
  }
  // Checked only after the segment checks, so an unsafe path is still 403 when the root folder
  // could not be opened.
  if (!root.handle()) return Lookup::missing;
  const bool names_folder = !url_path.empty() && url_path.back() == '/';

  // At most two opens: the named path, then its index.html if it was a folder. "/docs/" opens
  // "docs", then "docs/index.html"; if that index.html is itself a folder, the answer is 404.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open_beneath(root.handle().get(), relative.empty() ? "." : relative);
    if (fd < 0) {
      // EXDEV comes from RESOLVE_BENEATH; it and permission errors answer 403. Anything else, such
      // as ENOENT or ENOTDIR, answers 404.
      const bool refused = errno == EXDEV || errno == EACCES || errno == EPERM;
      return refused ? Lookup::forbidden : Lookup::missing;
    }
    file = FileHandle{fd};
    if (::fstat(file.get(), &info) != 0) return Lookup::missing;
    // "/page.html/" names a folder that does not exist.
    if (S_ISREG(info.st_mode)) return attempt == 0 && names_folder ? Lookup::missing : Lookup::found;
    if (!S_ISDIR(info.st_mode)) return Lookup::missing;
    relative = relative.empty() ? "index.html" : relative + "/index.html";
  }
  return Lookup::missing;
}

// from_chars takes no sign or spaces and fails on overflow. The whole text must be consumed, so
// "12x" is rejected.
bool parse_number(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Compares case-insensitively by lowering A–Z, so "Bytes=" and "BYTES=" both match.
bool starts_with_bytes_unit(std::string_view header) {
  constexpr std::string_view unit = "bytes=";
  if (header.size() < unit.size()) return false;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const char c = header[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != unit[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Anything it cannot parse, including several ranges, falls back to the whole file rather than an
// error. For a 1000-byte file: "bytes=-500" gives 500–999, "bytes=-5000" gives 0–999,
// "bytes=200-5000" gives 200–999, and "bytes=1000-" or "bytes=-0" is unsatisfiable.
RangeChoice choose_range(std::string_view header, std::uint64_t size) {
  if (!starts_with_bytes_unit(header)) return WholeFile{};
  const auto ranges = trim(header.substr(6));
  if (ranges.find(',') != std::string_view::npos) return WholeFile{};
  const auto dash = ranges.find('-');
  if (dash == std::string_view::npos) return WholeFile{};
  const auto first_text = trim(ranges.substr(0, dash));
  const auto last_text = trim(ranges.substr(dash + 1));

  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (first_text.empty()) {
    // "-N": the last N bytes.
    if (!parse_number(last_text, last)) return WholeFile{};
    if (last == 0 || size == 0) return Unsatisfiable{};
    return ByteRange{size - std::min(last, size), size - 1};
  }
  if (!parse_number(first_text, first)) return WholeFile{};
  if (last_text.empty()) {
    // The size 0 guard keeps size - 1 from wrapping. The first >= size check below then turns
    // "bytes=0-" on an empty file into a 416.
    last = size == 0 ? 0 : size - 1;
  } else if (!parse_number(last_text, last) || last < first) {
    return WholeFile{};
  }
  if (first >= size) return Unsatisfiable{};
  return ByteRange{first, std::min(last, size - 1)};
}

// Opened only here and never again, so every lookup resolves relative to this one descriptor. A
// folder created after this point is not seen through this root.
ServeRoot::ServeRoot(const fs::path& folder) : handle_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

bool is_own_host(std::string_view host, std::uint16_t port) {
  std::string_view name = host;
  std::string_view port_text;
  if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port_text = host.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
    if (port_text.empty() || error != std::errc{} || end != port_text.data() + port_text.size() || value != port) {
      return false;
    }
  } else if (port != 80) {
    return false;
  }
  // Lowers only its first argument, so it matches only against a lowercase literal.
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == y;
           });
  };
  return name == "127.0.0.1" || same(name, "localhost");
}

Response misdirected(const Request& request) {
  return text_response(http::status::misdirected_request, request, "Misdirected Request\n");
}

Response handle_request(const ServeRoot& root, const Request& request) {
  const auto method = request.method();
  if (method != http::verb::get && method != http::verb::head) {
    auto response = text_response(http::status::method_not_allowed, request, "Method Not Allowed\n");
    response.set(http::field::allow, "GET, HEAD");
    return response;
  }

  std::string_view target{request.target().data(), request.target().size()};
  // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the file
  // name.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target.front() != '/') {
    return text_response(http::status::bad_request, request, "Bad Request\n");
  }
  const auto url_path = percent_decode(target);
  if (!url_path) return text_response(http::status::bad_request, request, "Bad Request\n");

  FileHandle file;
  struct stat info {};
  std::string relative;
  switch (find_file(root, *url_path, file, info, relative)) {
    case Lookup::forbidden:
      return text_response(http::status::forbidden, request, "Forbidden\n");
    case Lookup::missing:
      return text_response(http::status::not_found, request, "Not Found\n");
    case Lookup::found:
      break;
  }
  // The size is read once from fstat; Content-Range and Content-Length both rest on it.
  const auto size = static_cast<std::uint64_t>(info.st_size);
  http::response<FileSliceBody> response{http::status::ok, request.version()};

  std::uint64_t first = 0;
  std::uint64_t length = size;
  const auto range_header = request[http::field::range];
  const auto range =
      range_header.empty() ? RangeChoice{WholeFile{}} : choose_range({range_header.data(), range_header.size()}, size);
  if (std::holds_alternative<Unsatisfiable>(range)) {
    auto refusal = text_response(http::status::range_not_satisfiable, request, "Range Not Satisfiable\n");
    refusal.set(http::field::content_range, "bytes */" + std::to_string(size));
    return refusal;
  }
  if (const auto* slice = std::get_if<ByteRange>(&range)) {
    first = slice->first;
    // The bounds are inclusive: 200–999 gives a length of 800.
    length = slice->last - slice->first + 1;
    response.result(http::status::partial_content);
    response.set(http::field::content_range, "bytes " + std::to_string(slice->first) + "-" +
                                                 std::to_string(slice->last) + "/" + std::to_string(size));
  }

  // Typed by the path actually opened, so "/docs/" gets the type of index.html.
  const auto type = embed::mime_type(relative);
  response.set(http::field::content_type, boost::beast::string_view{type.data(), type.size()});
  response.set(http::field::accept_ranges, "bytes");
  response.keep_alive(request.keep_alive());
  response.content_length(length);
  auto& body = response.body();
  body.file = std::move(file);
  body.offset = first;
  // For HEAD the headers keep the full slice length, but a body length of 0 means no file bytes
  // are written.
  body.length = method == http::verb::head ? 0 : length;
  return response;
}

}  // namespace ostrel::preview
