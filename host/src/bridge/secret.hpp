#pragma once

#include <string>
#include <string_view>

namespace ostrel::bridge {

// 32 random bytes as 64 hex digits, made fresh on every run. Throws std::runtime_error when the
// system has no randomness to give.
std::string random_secret();

// Compares a secret in constant time: how long it takes says nothing about where they differ.
bool same_secret(std::string_view given, std::string_view expected);

}  // namespace ostrel::bridge
