#pragma once

#include <string>
#include <string_view>

namespace ostrel::bridge {

// The app's own origin: the embedded editor and the bridge's file route live under it.
inline constexpr std::string_view kAppScheme = "ostrel";
inline constexpr std::string_view kAppOrigin = "ostrel://app";

// The lower-cased scheme of an absolute URL ("" when there is none or it is malformed).
std::string url_scheme(std::string_view url);

// Open URL hands only these to the system: mailto, tel, http, https.
bool is_openable_url(std::string_view url);

// True for a URL of the embedded editor (ostrel://app/...).
bool is_app_url(std::string_view url);

// What the main window does with a navigation of one of its frames. The bridge handler is
// visible to every frame of the view, so nothing foreign may ever load there. A web address
// goes to the system browser only when the user asked for it (a click, a new window); a frame
// that tries to load one by itself is refused.
enum class Navigation { allow, open_externally, refuse };
Navigation classify_navigation(std::string_view url, bool user_initiated);

}  // namespace ostrel::bridge
