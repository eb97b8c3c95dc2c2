#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/identity.hpp"

namespace {

// Width and height from a PNG's IHDR chunk, or {0, 0} when the bytes are not a PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes, &size));
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 24 || std::memcmp(data, signature, sizeof signature) != 0) return {0, 0};
  auto be32 = [&](gsize at) {
    return std::uint32_t(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
  };
  return {be32(16), be32(20)};
}

}  // namespace

// GTK finds the window icon by the bundle identifier under the application's resource base path.
TEST(IconResources, EveryIconSizeIsCompiledInUnderTheBundleIdentifier) {
  const struct {
    const char* folder;
    std::uint32_t pixels;
  } icons[] = {{"32x32", 32}, {"128x128", 128}, {"128x128@2", 256}};
  for (const auto& icon : icons) {
    const std::string path =
        std::string("/dev/ostrel/editor/icons/") + icon.folder + "/apps/" + ostrel::app::kBundleId + ".png";
    GError* error = nullptr;
    GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
    ASSERT_NE(bytes, nullptr) << path << ": " << (error ? error->message : "");
    EXPECT_EQ(png_size(bytes), std::make_pair(icon.pixels, icon.pixels)) << path;
    g_bytes_unref(bytes);
  }
}
