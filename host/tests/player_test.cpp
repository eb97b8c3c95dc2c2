/*
 * Tests the player's helpers. parse_config reads the build's title and window size.
 * escape_alert_text prepares alert text. read_page_request turns a page's JSON call into one of
 * three request types, or into Refused. classify_navigation decides whether the view loads a URL,
 * hands it to an external opener, or refuses it.
 */
#include "player/player.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace ostrel::player;

// Any flaw in the text yields the whole default config {"Game", 1024, 768}, never a mix of parsed
// fields and defaults. Width and height must be positive whole JSON numbers; strings, fractions
// and 1e9 fall back.
TEST(PlayerConfig, ReadsTheBuildsConfigAndFallsBackWhole) {
  EXPECT_EQ(parse_config(R"({"title": "Harbour Tale", "width": 1280, "height": 720})"),
            (PlayerConfig{"Harbour Tale", 1280, 720}));
  const PlayerConfig defaults{"Game", 1024, 768};
  const std::optional<std::string> broken[] = {
      std::nullopt,  // no file
      "",
      "{\"title\": \"Cut off\", \"width\": 12",
      "[]",
      R"({"title": 5, "width": 1280, "height": 720})",
      R"({"title": "No height", "width": 1280})",
      R"({"title": "Text size", "width": "1280", "height": 720})",
      R"({"title": "Zero", "width": 0, "height": 720})",
      R"({"title": "Negative", "width": 1280, "height": -1})",
      R"({"title": "Fraction", "width": 1280.5, "height": 720})",
      R"({"title": "Huge", "width": 1e9, "height": 720})",
  };
  for (const auto& text : broken) EXPECT_EQ(parse_config(text), defaults) << text.value_or("(missing)");
}

// Only backslash and double quote get a backslash in front, and the single quote is left alone.
// kMissingGame comes back unchanged, so it contains neither character.
TEST(PlayerAlert, EscapesBackslashesAndDoubleQuotesOnly) {
  EXPECT_EQ(escape_alert_text(R"(bind failed: "C:\x" isn't)"), R"(bind failed: \"C:\\x\" isn't)");
  EXPECT_EQ(escape_alert_text(kMissingGame), kMissingGame);
}

// A request is a JSON object with operation, args and secret. Only exit, set_fullscreen and
// open_external are honoured, and only when the secret matches.
TEST(PlayerBridge, HonoursOnlyTheGamesThreeRequestsWithTheSecret) {
  const std::string secret(64, 'a');
  const auto call = [&](const std::string& operation, const std::string& args, const std::string& key) {
    return read_page_request(
        R"({"operation": ")" + operation + R"(", "args": )" + args + R"(, "secret": ")" + key + R"("})", secret);
  };
  EXPECT_EQ(std::get<ExitRequest>(call("exit", R"({"code": 0})", secret)).code, 0);
  EXPECT_EQ(std::get<ExitRequest>(call("exit", R"({"code": 3})", secret)).code, 3);
  EXPECT_TRUE(std::get<FullscreenRequest>(call("set_fullscreen", R"({"fullscreen": true})", secret)).fullscreen);
  EXPECT_FALSE(std::get<FullscreenRequest>(call("set_fullscreen", R"({"fullscreen": false})", secret)).fullscreen);
  EXPECT_EQ(std::get<OpenExternalRequest>(call("open_external", R"({"path": "https://example.org/a"})", secret)).url,
            "https://example.org/a");

  struct Refusal {
    const char* operation;
    const char* args;
    std::string key;
  } refusals[] = {
      {"exit", R"({"code": 0})", std::string(64, 'b')},
      {"exit", R"({"code": 0})", ""},
      {"read_file", R"({"path": "/etc/passwd"})", secret},
      {"write_file", R"({"path": "/tmp/x", "bytes": []})", secret},
      {"list_dir", R"({"path": "/"})", secret},
      {"exit", R"({"code": "0"})", secret},
      {"set_fullscreen", R"({})", secret},
      {"open_external", R"({"path": "http://example.org/"})", secret},
      {"open_external", R"({"path": "file:///etc/passwd"})", secret},
      {"open_external", R"x({"path": "javascript:alert(1)"})x", secret},
      {"open_external", R"({"path": "https:"})", secret},
      {"open_external", R"({"path": "https:///etc/passwd"})", secret},
  };
  for (const auto& r : refusals) {
    EXPECT_TRUE(std::holds_alternative<Refused>(call(r.operation, r.args, r.key))) << r.operation << " " << r.args;
  }
  // Text that is not JSON also comes back as Refused rather than throwing.
  EXPECT_TRUE(std::holds_alternative<Refused>(read_page_request("not json", secret)));
}

TEST(PlayerNavigation, KeepsTheViewOnItsOwnLoopbackPage) {
  const std::string origin = page_origin(41234);
  EXPECT_EQ(origin, "http://127.0.0.1:41234");
  struct Case {
    const char* url;
    bool user;
    Navigation expected;
  } cases[] = {
      {"http://127.0.0.1:41234/", false, Navigation::allow},
      {"http://127.0.0.1:41234/assets/a.png?x#y", false, Navigation::allow},
      {"blob:http://127.0.0.1:41234/5c1d", false, Navigation::allow},
      {"about:blank", false, Navigation::allow},
      {"http://127.0.0.1:412345/", false, Navigation::refuse},
      {"http://127.0.0.1:41234.evil.example/", false, Navigation::refuse},
      {"http://127.0.0.1:9/", false, Navigation::refuse},
      {"https://example.org/", false, Navigation::refuse},
      {"https://example.org/", true, Navigation::open_externally},
      {"http://example.org/", true, Navigation::refuse},
      {"file:///etc/passwd", true, Navigation::refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_navigation(c.url, origin, c.user), c.expected) << c.url;
}

}  // namespace
