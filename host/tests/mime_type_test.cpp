/*
 * Checks that mime_type chooses a content type from the final extension alone. The match ignores
 * case, and text types carry a utf-8 charset. Dots in a folder name, an unknown last extension,
 * and an empty path all give application/octet-stream.
 */
#include "embed/mime_type.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

using ostrel::embed::mime_type;

TEST(MimeType, ChoosesByExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-Abc.js", "text/javascript; charset=utf-8"},
      {"/assets/App.CSS", "text/css; charset=utf-8"},
      {"/fonts/Inter.woff2", "font/woff2"},
      {"/manifest.json", "application/json"},
      {"/audio/theme.M4A", "audio/mp4"},
      {"/audio/rain.flac", "audio/flac"},
      {"/video/intro.OGV", "video/ogg"},
      {"/images/photo.avif", "image/avif"},
      {"/models/ship.gltf", "model/gltf+json"},
      {"/spine/hero.atlas", "text/plain; charset=utf-8"},
      {"/dir.with.dots/readme", "application/octet-stream"},
      {"/archive.tar.unknown", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(mime_type(path), expected) << path;
  }
}

}  // namespace
