/*
 * Maps each embedded file's path to its entry and answers the root path or any unknown path with
 * the index page. Each Brotli file is decoded on first request into a mutex-guarded cache of
 * shared strings. The constructor throws unless an index entry exists; serve goes through find,
 * then the cache, then mime_type.
 */
#include "embed/asset_table.hpp"

#include <stdexcept>

#include "embed/brotli.hpp"
#include "embed/mime_type.hpp"

namespace ostrel::embed {

AssetTable::AssetTable(std::span<const EmbeddedFile> files) {
  // The map keeps pointers into the span's elements, so that storage must outlive the table; a
  // duplicate path keeps its first entry, since emplace does not overwrite.
  for (const auto& file : files) files_.emplace(file.path, &file);
  if (!files_.contains(kIndex)) throw std::invalid_argument("embedded files lack /index.html");
}

const EmbeddedFile& AssetTable::find(std::string_view path) const {
  if (path.empty() || path == "/") return *files_.at(kIndex);
  const auto it = files_.find(path);
  // The editor has no routes of its own; stray requests (the linked manifest) get the page.
  return it != files_.end() ? *it->second : *files_.at(kIndex);
}

Asset AssetTable::serve(std::string_view path) const {
  const EmbeddedFile& file = find(path);
  std::shared_ptr<const std::string> bytes;
  {
    std::lock_guard lock(cache_->mutex);
    // Keyed by the path of the file found, not by the request, so "", "/" and every unknown path
    // share the one decoded copy of the index page.
    auto& slot = cache_->decoded[file.path];
    if (!slot) slot = std::make_shared<const std::string>(brotli_decompress(file.compressed, file.size));
    bytes = slot;
  }
  return Asset{file.path, std::move(bytes), mime_type(file.path)};
}

}  // namespace ostrel::embed
