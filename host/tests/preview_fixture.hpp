#pragma once

#include <string>

namespace ostrel::preview::testing {

// Bytes that differ at every offset, so a wrong range shows.
inline std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

}  // namespace ostrel::preview::testing
