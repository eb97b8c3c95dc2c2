#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel::embed {

// One file of the built editor as compiled into the executable.
struct EmbeddedFile {
  std::string_view path;        // absolute within the editor, e.g. "/index.html"
  std::string_view compressed;  // Brotli stream
  std::size_t size;             // decoded size
};

// What the app scheme answers for one request.
struct Asset {
  std::string_view path;  // the table key actually served (the page for unknown paths)
  std::shared_ptr<const std::string> bytes;
  std::string_view content_type;
};

// Serves the embedded editor: exact lookup, "/index.html" for anything else. Decoded files are
// kept, so each one is decompressed once per run. Thread-safe.
class AssetTable {
 public:
  static constexpr std::string_view kIndex = "/index.html";

  // Throws std::invalid_argument when the table has no "/index.html".
  explicit AssetTable(std::span<const EmbeddedFile> files);

  Asset serve(std::string_view path) const;
  // True when `path` is a file of the table itself (not answered by the page).
  bool contains(std::string_view path) const { return files_.contains(path); }
  std::size_t file_count() const { return files_.size(); }

 private:
  const EmbeddedFile& find(std::string_view path) const;

  struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string_view, std::shared_ptr<const std::string>> decoded;
  };

  std::unordered_map<std::string_view, const EmbeddedFile*> files_;
  std::unique_ptr<Cache> cache_ = std::make_unique<Cache>();
};

// The table generated from the built editor at build time (linked into the executable only).
std::span<const EmbeddedFile> embedded_files();

}  // namespace ostrel::embed
