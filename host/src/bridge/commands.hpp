#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The JSON type of one argument as the page sends it.
enum class ArgType { string, boolean, number, string_list, bytes, object };

// One declared argument of an operation or command.
struct Argument {
  std::string_view name;
  ArgType type;
  bool required = true;
};

// Refuses, with std::invalid_argument naming the argument, an `args` object that has an argument
// not declared, lacks a required one or has one of another type. A null optional one is absent.
void check_arguments(const std::vector<Argument>& declared, const json& args);

// The name an argument type has in the declared operation table ("string", "string[]", …).
std::string_view arg_type_name(ArgType type);

// The host's own commands, matched by exact name, each with its declared arguments. A handler
// answers through `reply`, now or later.
class CommandDispatcher {
 public:
  using Handler = std::function<void(const json& args, Reply reply)>;

  // Registering a name twice is a programming error and throws std::logic_error.
  void add(std::string name, std::vector<Argument> args, Handler handler);
  // A handler that answers at once; what it throws becomes the error text.
  void add_sync(std::string name, std::vector<Argument> args, std::function<json(const json& args)> handler);

  // Unknown names and arguments that do not match the declaration are rejected, never dropped,
  // so the page's promise always settles.
  void dispatch(std::string_view name, const json& args, const Reply& reply) const;

  // Every registered command with its arguments, by name.
  std::map<std::string, std::vector<Argument>, std::less<>> declared() const;

 private:
  struct Command {
    std::vector<Argument> args;
    Handler handler;
  };
  std::map<std::string, Command, std::less<>> commands_;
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
