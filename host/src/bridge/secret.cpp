/*
 * Makes the per-run bridge token from 32 getrandom bytes written as lowercase hex, and compares a
 * given token without stopping at the first differing byte.
 */
#include "bridge/secret.hpp"

#include <sys/random.h>

#include <stdexcept>

namespace ostrel::bridge {

std::string random_secret() {
  unsigned char bytes[32];
  // A short read counts as failure, as well as an error.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    throw std::runtime_error("no randomness for the bridge's secret");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (const unsigned char b : bytes) {
    secret += kHex[b >> 4];
    secret += kHex[b & 15];
  }
  return secret;
}

bool same_secret(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char diff = 0;  // no early exit
  // XORs every pair of bytes into diff, which stays zero only when all of them match.
  for (std::size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return diff == 0;
}

}  // namespace ostrel::bridge
