/*
 * Maps an app URL to its embedded reference page by cutting off the app origin, query and
 * fragment, then matching the remaining path exactly.
 */
#include "app/reference_pages.hpp"

#include "bridge/url_policy.hpp"

namespace ostrel::app {

const ReferencePage* reference_page(std::string_view url) {
  if (!bridge::is_app_url(url)) return nullptr;
  std::string_view path = url.substr(bridge::kAppOrigin.size());
  path = path.substr(0, path.find_first_of("?#"));
  for (const auto& page : kReferencePages) {
    if (page.path == path) return &page;
  }
  return nullptr;
}

}  // namespace ostrel::app
