#pragma once

#include <string_view>

namespace ostrel::embed {

// The standard Content-Type for a file path, chosen by its extension (case-insensitive).
// Unknown extensions answer "application/octet-stream".
std::string_view mime_type(std::string_view path);

}  // namespace ostrel::embed
