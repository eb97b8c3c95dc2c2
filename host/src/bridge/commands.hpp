#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ostrel::bridge {

using json = nlohmann::json;

// How a bridge call ends: a value, or an error text for the page's rejected promise.
struct Outcome {
  json value;
  std::optional<std::string> error;

  static Outcome ok(json value = nullptr) { return {std::move(value), std::nullopt}; }
  static Outcome failure(std::string text) { return {nullptr, std::move(text)}; }
};
using Reply = std::function<void(Outcome)>;

// The host's own commands, matched by exact name. A handler answers through `reply`, now or later.
class CommandDispatcher {
 public:
  using Handler = std::function<void(const json& args, Reply reply)>;

  // Registering a name twice is a programming error and throws std::logic_error.
  void add(std::string name, Handler handler);
  // A handler that answers at once; what it throws becomes the error text.
  void add_sync(std::string name, std::function<json(const json& args)> handler);

  // Unknown names are rejected, never dropped, so the page's promise always settles.
  void dispatch(std::string_view name, const json& args, const Reply& reply) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// The game preview server's two commands, supplied by the preview module.
struct PreviewHandlers {
  std::function<json(const std::filesystem::path& game_dir)> start;
  std::function<json()> stop;
};

// Registers "start_game_preview" ({gameDir}) and "stop_game_preview". They are reachable only
// through the main window's bridge, and `gameDir` must lie inside `temp_dir` (where the preview
// flow unpacks builds): no page can have an arbitrary folder served over HTTP.
void register_preview_commands(CommandDispatcher& dispatcher, const std::filesystem::path& temp_dir,
                               PreviewHandlers handlers);

}  // namespace ostrel::bridge
