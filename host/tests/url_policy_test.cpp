/*
 * Checks the two URL rules of the bridge: which addresses may be handed to the system to open, and
 * how a navigation in the main window is classified.
 */
#include "bridge/url_policy.hpp"

#include <gtest/gtest.h>

namespace {

using ostrel::bridge::classify_navigation;
using ostrel::bridge::is_openable_url;
using ostrel::bridge::Navigation;

// Scheme matching ignores case; anything that is not a well formed http, https, mailto or tel
// address is refused, including a bare scheme name, a leading colon and a space inside the scheme.
TEST(UrlPolicy, OpensOnlyMailTelAndWebAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/a?b#c", true},
      {"HTTP://example.org", true},
      {"mailto:someone@example.org", true},
      {"tel:+353-1-555", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<b>x</b>", false},
      {"ostrel://app/index.html", false},
      {"smb://server/share", false},
      {"https", false},
      {":https://x", false},
      {"ht tp://x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.allowed) << c.url;
}

// The app origin, blobs from it and the two listed about pages are allowed whoever starts them. A
// web or mail address opens externally only when the user started it and is refused when the page
// did. Every other origin, scheme or about page is refused.
TEST(UrlPolicy, MainWindowLoadsOnlyTheAppOrigin) {
  struct Case {
    const char* url;
    bool user_initiated;
    Navigation expected;
  } cases[] = {
      {"ostrel://app/index.html", true, Navigation::allow},
      {"ostrel://app/", false, Navigation::allow},
      {"OSTREL://app/scene-reference.html", false, Navigation::allow},
      {"blob:ostrel://app/5b2c-41", true, Navigation::allow},
      {"about:blank", false, Navigation::allow},
      {"about:srcdoc", false, Navigation::allow},
      {"ostrel://app.evil/index.html", true, Navigation::refuse},
      {"ostrel://application/index.html", true, Navigation::refuse},
      {"ostrel://other/", false, Navigation::refuse},
      {"blob:http://127.0.0.1:8000/5b2c", true, Navigation::refuse},
      {"https://example.org/", true, Navigation::open_externally},
      {"mailto:a@example.org", true, Navigation::open_externally},
      {"https://example.org/", false, Navigation::refuse},
      {"http://127.0.0.1:5173/", false, Navigation::refuse},
      {"javascript:alert(1)", true, Navigation::refuse},
      {"data:text/html,<script>1</script>", false, Navigation::refuse},
      {"file:///home/al/x.html", true, Navigation::refuse},
      {"about:config", true, Navigation::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_navigation(c.url, c.user_initiated), c.expected)
        << c.url << (c.user_initiated ? " (by the user)" : " (by the page)");
  }
}

}  // namespace
