/*
 * Checks the reference pages against the embedded asset table and against the URL matcher that
 * finds them.
 */
#include "app/reference_pages.hpp"

#include <gtest/gtest.h>

#include "embed/asset_table.hpp"

namespace {

using ostrel::app::kReferencePages;
using ostrel::app::reference_page;

// A missing page would be answered with the editor's index.html, so check the key served.
TEST(ReferencePages, AreCompiledIntoTheExecutable) {
  const ostrel::embed::AssetTable table(ostrel::embed::embedded_files());
  for (const auto& page : kReferencePages) {
    // Each listed page must come back under its own path and with the UTF-8 HTML type.
    const auto asset = table.serve(page.path);
    EXPECT_EQ(asset.path, page.path);
    EXPECT_EQ(asset.content_type, "text/html; charset=utf-8") << page.path;
  }
}

// Only the app origin with a top-level page name matches, with or without a query or fragment; a
// longer name, a subfolder, a lookalike host, another scheme or an empty string give null.
TEST(ReferencePages, RecognisesOnlyTheAppsOwnPages) {
  struct Case {
    const char* url;
    const char* label;  // null: not a reference page
  } cases[] = {
      {"ostrel://app/scene-reference.html", "reference-scene"},
      {"ostrel://app/revealer-reference.html#logic", "reference-markup"},
      {"ostrel://app/scene-reference.html?x=1", "reference-scene"},
      {"ostrel://app/index.html", nullptr},
      {"ostrel://app/scene-reference.htmlx", nullptr},
      {"ostrel://app/sub/scene-reference.html", nullptr},
      {"ostrel://app.evil/scene-reference.html", nullptr},
      {"http://127.0.0.1:8080/scene-reference.html", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto* page = reference_page(c.url);
    if (c.label) {
      ASSERT_NE(page, nullptr) << c.url;
      EXPECT_EQ(page->label, c.label) << c.url;
    } else {
      EXPECT_EQ(page, nullptr) << c.url;
    }
  }
}

}  // namespace
