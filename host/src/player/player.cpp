/*
 * Holds the player's window-free decisions: config parsing, alert escaping, and judging the game
 * page's bridge messages and navigations against its loopback origin. read_page_request checks the
 * secret before reading the operation and yields exactly one variant alternative. is_https is the
 * one rule by which an address may leave the player, both for open_external and for clicked links.
 */
#include "player/player.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "bridge/secret.hpp"
#include "bridge/url_policy.hpp"

namespace ostrel::player {

namespace {

using nlohmann::json;

// A size GTK can open: positive, whole, and not larger than any screen.
std::optional<int> window_size(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double size = value.get<double>();
  // NaN and infinities fail first; then 800.0 passes as 800, while 0, 800.5 and 20000 give
  // nullopt, which parse_config turns into the full defaults.
  if (!std::isfinite(size) || size < 1 || size > 16384 || size != std::floor(size)) return std::nullopt;
  return static_cast<int>(size);
}

bool is_https(std::string_view url) {
  // "https://" and a host: "https:" alone or "https:///x" open nothing useful.
  return bridge::url_scheme(url) == "https" && url.size() > 8 && url.substr(6, 2) == "//" && url[8] != '/';
}

}  // namespace

PlayerConfig parse_config(std::optional<std::string_view> text) {
  if (!text) return {};
  // Without exceptions, bad JSON parses to a discarded value, which is not an object, so broken
  // text gives the defaults.
  const json config = json::parse(*text, nullptr, false);
  if (!config.is_object()) return {};
  const auto title = config.find("title");
  const auto width = config.find("width");
  const auto height = config.find("height");
  if (title == config.end() || !title->is_string() || width == config.end() || height == config.end()) return {};
  const auto w = window_size(*width);
  const auto h = window_size(*height);
  if (!w || !h) return {};
  return {title->get<std::string>(), *w, *h};
}

std::string escape_alert_text(std::string_view message) {
  std::string escaped;
  escaped.reserve(message.size());
  for (const char c : message) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string page_origin(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

bool is_own_page(std::string_view url, std::string_view origin) {
  if (!url.starts_with(origin)) return false;
  const std::string_view after = url.substr(origin.size());
  return after.empty() || after[0] == '/' || after[0] == '?' || after[0] == '#';
}

PageRequest read_page_request(std::string_view message, std::string_view secret) {
  const json call = json::parse(message, nullptr, false);
  if (!call.is_object()) return Refused{"malformed bridge message"};
  const auto given = call.find("secret");
  // Checked before the operation is read, so a page without the secret gets the same refusal
  // whatever it asks for.
  if (given == call.end() || !given->is_string() || !bridge::same_secret(given->get<std::string>(), secret)) {
    return Refused{"the bridge is not available to this page"};
  }
  const auto operation = call.find("operation");
  if (operation == call.end() || !operation->is_string()) return Refused{"malformed bridge message"};
  const std::string name = operation->get<std::string>();
  const json args = call.value("args", json::object());
  if (!args.is_object()) return Refused{name + ": arguments must be an object"};

  if (name == "exit") {
    const auto code = args.find("code");
    if (code == args.end()) return ExitRequest{0};
    // The range is checked on the JSON value before get<int>, so 300 or -1 are refused rather than
    // narrowed.
    if (!code->is_number_integer() || *code < 0 || *code > 255) return Refused{"exit: \"code\" must be 0 to 255"};
    return ExitRequest{code->get<int>()};
  }
  if (name == "set_fullscreen") {
    const auto fullscreen = args.find("fullscreen");
    if (fullscreen == args.end() || !fullscreen->is_boolean()) {
      return Refused{"set_fullscreen: missing boolean argument \"fullscreen\""};
    }
    return FullscreenRequest{fullscreen->get<bool>()};
  }
  if (name == "open_external") {
    const auto path = args.find("path");
    if (path == args.end() || !path->is_string()) return Refused{"open_external: missing string argument \"path\""};
    std::string url = path->get<std::string>();
    if (!is_https(url)) return Refused{"open_external: only https addresses are opened"};
    return OpenExternalRequest{std::move(url)};
  }
  return Refused{"unknown operation: " + name};
}

Navigation classify_navigation(std::string_view url, std::string_view origin, bool user_initiated) {
  if (is_own_page(url, origin) || url == "about:blank" || url == "about:srcdoc") return Navigation::allow;
  // Only a blob whose inner URL is of the page's own origin loads, such as "blob:" followed by the
  // origin and "/id"; a blob from elsewhere is refused and never opened externally.
  if (url.starts_with("blob:")) return is_own_page(url.substr(5), origin) ? Navigation::allow : Navigation::refuse;
  if (user_initiated && is_https(url)) return Navigation::open_externally;
  return Navigation::refuse;
}

}  // namespace ostrel::player
