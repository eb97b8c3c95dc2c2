#pragma once

#include <string>
#include <string_view>

namespace ostrel::embed {

// Brotli-compresses `data` at `quality` (0..11). Throws std::runtime_error on failure.
std::string brotli_compress(std::string_view data, int quality);

// Decompresses a whole Brotli stream whose decoded size is `size`. Throws std::runtime_error
// when the stream is corrupt or does not decode to exactly `size` bytes.
std::string brotli_decompress(std::string_view compressed, std::size_t size);

}  // namespace ostrel::embed
