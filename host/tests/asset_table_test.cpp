/*
 * Checks the table of embedded files that the host serves. Each file is stored compressed and
 * decodes to its original bytes, and a known path gets its own content type. Any other path falls
 * back to "/index.html", the page. SmallTable builds the same EmbeddedFile records the generator
 * emits, from strings in memory. The last test compares the table compiled into the executable
 * with the editor's build folder on disk, plus the packaged player.
 */
#include "embed/asset_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "embed/brotli.hpp"
#include "temp_tree.hpp"

namespace {

using ostrel::embed::AssetTable;
using ostrel::embed::brotli_compress;
using ostrel::embed::EmbeddedFile;

// A table built the way the generator builds it, from in-memory files.
struct SmallTable {
  // streams owns the compressed bytes, and each entry of files is built from one of them.
  std::vector<std::string> streams;
  std::vector<EmbeddedFile> files;

  explicit SmallTable(std::initializer_list<std::pair<std::string_view, std::string>> contents) {
    // Reserving first means streams never reallocates while entries are added, so the strings that
    // files was built from stay where they are.
    streams.reserve(contents.size());
    for (const auto& [path, bytes] : contents) {
      streams.push_back(brotli_compress(bytes, 5));
      // The third field is the uncompressed size, which the table holds each stream to; raising it
      // breaks decoding in the second test.
      files.push_back({path, streams.back(), bytes.size()});
    }
  }
};

const std::string kPage = "<!doctype html><div id=\"app\"></div>";

// The cases cover an exact match, "/" and "" mapping to the page, unknown paths, and case:
// "/ASSETS/INDEX-AB1.JS" is not the script and falls back to the page.
TEST(AssetTable, ServesKnownFilesWithTheirTypeAndThePageForAnythingElse) {
  const std::string script(100'000, 'x');  // large enough that the compressed form differs in size
  SmallTable small({{"/index.html", kPage}, {"/assets/index-Ab1.js", script}, {"/empty.txt", ""}});
  const AssetTable table(small.files);

  struct Case {
    std::string_view request, served, type;
    // A reference to kPage or script, both of which outlive the loop.
    const std::string& bytes;
  } cases[] = {
      {"/assets/index-Ab1.js", "/assets/index-Ab1.js", "text/javascript; charset=utf-8", script},
      {"/index.html", "/index.html", "text/html; charset=utf-8", kPage},
      {"/", "/index.html", "text/html; charset=utf-8", kPage},
      {"", "/index.html", "text/html; charset=utf-8", kPage},
      {"/manifest.json", "/index.html", "text/html; charset=utf-8", kPage},
      {"/assets/missing.js", "/index.html", "text/html; charset=utf-8", kPage},
      {"/ASSETS/INDEX-AB1.JS", "/index.html", "text/html; charset=utf-8", kPage},
  };
  for (const auto& c : cases) {
    const auto asset = table.serve(c.request);
    // Each check streams the request, so a failure names the case it came from.
    EXPECT_EQ(asset.path, c.served) << c.request;
    EXPECT_EQ(asset.content_type, c.type) << c.request;
    EXPECT_EQ(*asset.bytes, c.bytes) << c.request;
  }
  // An empty file decodes to an empty string rather than failing.
  EXPECT_EQ(*table.serve("/empty.txt").bytes, "");
  // Decoded once, then shared.
  EXPECT_EQ(table.serve("/assets/index-Ab1.js").bytes, table.serve("/assets/index-Ab1.js").bytes);
}

// A table with no "/index.html" is refused with invalid_argument. Building and serving the page
// from a stream shorter than its promised size throws runtime_error.
TEST(AssetTable, RejectsATableWithoutThePageAndACorruptStream) {
  SmallTable no_page({{"/app.js", "x"}});
  EXPECT_THROW(AssetTable{no_page.files}, std::invalid_argument);

  SmallTable corrupt({{"/index.html", kPage}});
  corrupt.files[0].size += 1;  // the stream ends before the promised size
  EXPECT_THROW(AssetTable{corrupt.files}.serve("/"), std::runtime_error);
}

// The table compiled into the executable round-trips every file of the built editor.
TEST(AssetTable, GeneratedTableMatchesTheBuiltEditor) {
  namespace fs = std::filesystem;
  // The table generated at build time, checked against the files it was made from.
  const AssetTable table(ostrel::embed::embedded_files());
  const fs::path dist = OSTREL_EDITOR_DIST;
  std::size_t count = 0;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    // The key is "/" plus the path relative to the dist folder with forward slashes, e.g.
    // dist/assets/a.js becomes "/assets/a.js".
    const std::string key = "/" + item.path().lexically_relative(dist).generic_string();
    const auto asset = table.serve(key);
    EXPECT_EQ(asset.path, key);
    EXPECT_TRUE(*asset.bytes == ostrel::testing::slurp(item.path())) << key;
    ++count;
  }
  // Beside the editor's files: the game player that a standalone Linux build packages.
  const auto player = table.serve("/runtime-shells/linux/OstrelPlayer");
  EXPECT_EQ(player.path, "/runtime-shells/linux/OstrelPlayer");
  EXPECT_TRUE(*player.bytes == ostrel::testing::slurp(OSTREL_PLAYER_BINARY));
  // The count is the editor's files plus the player, so the table holds nothing besides them.
  EXPECT_EQ(table.file_count(), count + 1);
}

}  // namespace
