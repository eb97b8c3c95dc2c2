#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The standalone game player's decisions that need no window: what it reads from its folder,
// what it tells the user, and which requests of the game page it honours.
namespace ostrel::player {

inline constexpr const char* kAlertTitle = "Ostrel Player";
inline constexpr const char* kMissingGame =
    "Couldn't find a 'game' folder with index.html next to this app. Make sure OstrelPlayer stays in the same folder "
    "it was unzipped into.";
inline constexpr const char* kServerFailed = "Couldn't start the local game server: ";
inline constexpr const char* kServerCrashed = "game server crashed";

struct PlayerConfig {
  std::string title = "Game";
  int width = 1024;
  int height = 768;

  bool operator==(const PlayerConfig&) const = default;
};

// Reads shell.config.json. Anything but an object with a string title and two positive whole
// sizes gives the defaults as a whole: half a config is not what the build wrote.
PlayerConfig parse_config(std::optional<std::string_view> text);

// Backslashes and double quotes escaped, as an alert facility that takes a quoted string needs.
std::string escape_alert_text(std::string_view message);

// "http://127.0.0.1:<port>", the origin of the only page the player shows.
std::string page_origin(std::uint16_t port);

// True for a URL of the page's own origin (the origin itself, or followed by "/", "?" or "#").
bool is_own_page(std::string_view url, std::string_view origin);

// The requests the game page may make through its bridge.
struct ExitRequest {
  int code = 0;
};
struct FullscreenRequest {
  bool fullscreen = false;
};
struct OpenExternalRequest {
  std::string url;
};
struct Refused {
  std::string reason;
};
using PageRequest = std::variant<ExitRequest, FullscreenRequest, OpenExternalRequest, Refused>;

// Reads one bridge message ({"operation", "args", "secret"} as JSON text). A message without the
// page's secret, an unknown operation or malformed arguments is refused; only https addresses
// are opened. The game gets no file operations at all.
PageRequest read_page_request(std::string_view message, std::string_view secret);

// What the view does with a navigation: the page's own origin loads; a web address the player
// clicked opens in the system browser; anything else is refused.
enum class Navigation { allow, open_externally, refuse };
Navigation classify_navigation(std::string_view url, std::string_view origin, bool user_initiated);

}  // namespace ostrel::player
