#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "preview/file_slice_body.hpp"

namespace ostrel::preview {

namespace http = boost::beast::http;

using Request = http::request<http::string_body>;
// Short answers (errors, refusals) carry text; files are streamed from disk.
using Response = std::variant<http::response<http::string_body>, http::response<FileSliceBody>>;

// The folder a server answers from, opened once so that every lookup is resolved beneath it by
// the kernel: no "..", symlink or mount point can lead outside. A folder that does not exist
// when the server starts stays missing, and every request answers 404.
class ServeRoot {
 public:
  explicit ServeRoot(const std::filesystem::path& folder);
  const FileHandle& handle() const { return handle_; }

 private:
  FileHandle handle_;
};

// Answers one request by serving files below `root`. Never touches a socket, so every answer
// can be checked without one.
Response handle_request(const ServeRoot& root, const Request& request);

// True when a Host header names this server: "127.0.0.1" or "localhost" (in any case) with its
// port, which may be left out only on port 80. A page of another site that DNS rebinding has
// pointed at 127.0.0.1 still sends its own name, and is refused.
bool is_own_host(std::string_view host, std::uint16_t port);

// The answer to a request for another host: 421 Misdirected Request.
Response misdirected(const Request& request);

// One satisfiable byte range, both ends inclusive.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};
struct Unsatisfiable {};
struct WholeFile {};
using RangeChoice = std::variant<WholeFile, ByteRange, Unsatisfiable>;

// Reads a Range header against a file of `size` bytes. Only a single range is honoured; a
// malformed header or a list of ranges falls back to the whole file, as HTTP allows.
RangeChoice choose_range(std::string_view header, std::uint64_t size);

// Decodes %XY escapes; nullopt when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace ostrel::preview
