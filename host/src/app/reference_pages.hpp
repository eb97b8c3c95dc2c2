#pragma once

#include <string_view>

namespace ostrel::app {

// The authors' reference pages embedded beside the editor. They open in a reader window of their
// own (no bridge), since the system browser cannot reach the app's private scheme.
struct ReferencePage {
  std::string_view path;   // in the embedded table
  std::string_view label;  // the reader window's label
  std::string_view title;
};

inline constexpr ReferencePage kReferencePages[] = {
    {"/scene-reference.html", "reference-scene", "Scene Scripting Reference"},
    {"/revealer-reference.html", "reference-markup", "Story Markup Reference"},
};

// The reference page an app URL shows (query and fragment ignored), or null for any other URL.
const ReferencePage* reference_page(std::string_view url);

}  // namespace ostrel::app
