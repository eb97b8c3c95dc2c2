/*
 * Picks a Content-Type for a path from the extension of its last segment, lowercased and found by
 * a linear scan of a fixed table, falling back to application/octet-stream. The returned views
 * point into string literals, so they stay valid after the call.
 */
#include "embed/mime_type.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace ostrel::embed {

namespace {

// The editor's file-kind table holds the same pairs, and its test compares the two.
constexpr std::pair<std::string_view, std::string_view> kTypes[]{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"md", "text/markdown; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"bmp", "image/bmp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"m4a", "audio/mp4"},
    {"flac", "audio/flac"},
    {"aac", "audio/aac"},
    {"opus", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"ogv", "video/ogg"},
    {"wasm", "application/wasm"},
    {"zip", "application/zip"},
    {"glb", "model/gltf-binary"},
    {"gltf", "model/gltf+json"},
    {"bin", "application/octet-stream"},
    // Binary Spine skeletons.
    {"skel", "application/octet-stream"},
    // Spine texture atlases are plain text.
    {"atlas", "text/plain; charset=utf-8"},
    {"xml", "application/xml"},
};

}  // namespace

std::string_view mime_type(std::string_view path) {
  // Only the last segment is searched for a dot, so a dot in a folder name, as in "/a.b/file", is
  // not taken as an extension.
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The last dot wins: "x.tar.gz" looks up "gz" and ".htaccess" looks up "htaccess"; a name with
  // no dot, or one ending in a dot so the extension is empty, ends as octet-stream.
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";

  // Copied because a view cannot be lowercased in place; "/Logo.PNG" becomes "png" and answers
  // image/png.
  std::string extension{name.substr(dot + 1)};
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : kTypes) {
    if (known == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace ostrel::embed
