#include "bridge/url_policy.hpp"

#include <algorithm>
#include <cctype>

namespace ostrel::bridge {

std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  // RFC 3986: a letter, then letters, digits, "+", "-" or ".".
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

bool is_openable_url(std::string_view url) {
  const std::string scheme = url_scheme(url);
  return scheme == "mailto" || scheme == "tel" || scheme == "http" || scheme == "https";
}

bool is_app_url(std::string_view url) {
  if (url_scheme(url) != kAppScheme) return false;
  // Compare the authority exactly: "ostrel://app.evil/" or "ostrel://app@x/" are not ours.
  const std::string_view rest = url.substr(kAppScheme.size() + 1);
  const std::string_view authority = kAppOrigin.substr(kAppScheme.size() + 1);
  if (rest.substr(0, authority.size()) != authority) return false;
  const std::string_view after = rest.substr(authority.size());
  return after.empty() || after[0] == '/' || after[0] == '?' || after[0] == '#';
}

Navigation classify_navigation(std::string_view url, bool user_initiated) {
  if (is_app_url(url)) return Navigation::allow;
  const std::string scheme = url_scheme(url);
  // Blob URLs carry their creator's origin; only our own page can mint them in this view.
  if (scheme == "blob") return is_app_url(url.substr(5)) ? Navigation::allow : Navigation::refuse;
  if (url == "about:blank" || url == "about:srcdoc") return Navigation::allow;
  if (user_initiated && is_openable_url(url)) return Navigation::open_externally;
  return Navigation::refuse;
}

}  // namespace ostrel::bridge
