/*
 * Checks call arguments against their declarations and holds the host's named commands.
 * CommandDispatcher keeps commands in a map, checks each call's arguments before its handler runs,
 * and wraps synchronous handlers so their exceptions become failures. register_preview_commands
 * adds the preview commands, confining the game folder to temp_dir.
 */
#include "bridge/commands.hpp"

#include <algorithm>
#include <stdexcept>

#include "bridge/path_scope.hpp"

namespace ostrel::bridge {

namespace {

// An empty array passes as string_list. bytes accepts a binary value or any plain array, without
// looking at its items.
bool has_type(const json& value, ArgType type) {
  switch (type) {
    case ArgType::string:
      return value.is_string();
    case ArgType::boolean:
      return value.is_boolean();
    case ArgType::number:
      return value.is_number();
    case ArgType::string_list:
      return value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const json& item) { return item.is_string(); });
    case ArgType::bytes:
      return value.is_binary() || value.is_array();
    case ArgType::object:
      return value.is_object();
  }
  return false;
}

// The string wording matches string_arg in the bridge, so both checks give the page the same text.
std::string type_error(const Argument& argument) {
  const std::string name(argument.name);
  switch (argument.type) {
    case ArgType::string:
      return "missing string argument \"" + name + "\"";
    case ArgType::boolean:
      return "argument \"" + name + "\" must be a boolean";
    case ArgType::number:
      return "argument \"" + name + "\" must be a number";
    case ArgType::string_list:
      return "argument \"" + name + "\" must be a list of strings";
    case ArgType::bytes:
      return "argument \"" + name + "\" must be bytes";
    case ArgType::object:
      return "argument \"" + name + "\" must be an object";
  }
  return "argument \"" + name + "\" has the wrong type";
}

}  // namespace

std::string_view arg_type_name(ArgType type) {
  switch (type) {
    case ArgType::string:
      return "string";
    case ArgType::boolean:
      return "boolean";
    case ArgType::number:
      return "number";
    case ArgType::string_list:
      return "string[]";
    case ArgType::bytes:
      return "bytes";
    case ArgType::object:
      return "object";
  }
  return "?";
}

// Unknown names are checked before declared ones, so {"x": 1} with a required path missing reports
// x. Null counts as absent: it passes for an optional argument and fails for a required one.
void check_arguments(const std::vector<Argument>& declared, const json& args) {
  if (!args.is_object()) throw std::invalid_argument("arguments must be an object");
  for (const auto& [name, value] : args.items()) {
    const bool known = std::any_of(declared.begin(), declared.end(), [&](const Argument& a) { return a.name == name; });
    if (!known) throw std::invalid_argument("unknown argument \"" + name + "\"");
  }
  for (const Argument& argument : declared) {
    const auto it = args.find(argument.name);
    const bool absent = it == args.end() || it->is_null();
    if (absent ? argument.required : !has_type(*it, argument.type)) throw std::invalid_argument(type_error(argument));
  }
}

void CommandDispatcher::add(std::string name, std::vector<Argument> args, Handler handler) {
  // emplace leaves an existing entry untouched, so a second registration throws and the first
  // handler stays.
  const auto [it, inserted] = commands_.emplace(std::move(name), Command{std::move(args), std::move(handler)});
  if (!inserted) throw std::logic_error("command registered twice: " + it->first);
}

void CommandDispatcher::add_sync(std::string name, std::vector<Argument> args,
                                 std::function<json(const json& args)> handler) {
  // Built before `name` is moved into add, since a moved-from string's content is unspecified.
  const std::string prefix = name + ": ";
  add(std::move(name), std::move(args), [prefix, handler = std::move(handler)](const json& args, const Reply& reply) {
    Outcome outcome;
    try {
      // Any std::exception from the handler becomes a failure prefixed with the command's name;
      // anything else propagates out of the wrapper.
      outcome = Outcome::ok(handler(args));
    } catch (const std::exception& e) {
      outcome = Outcome::failure(prefix + e.what());
    }
    reply(std::move(outcome));
  });
}

void CommandDispatcher::dispatch(std::string_view name, const json& args, const Reply& reply) const {
  const auto it = commands_.find(name);
  if (it == commands_.end()) return reply(Outcome::failure("unknown command: " + std::string(name)));
  try {
    // Argument errors get the stored name as prefix. The handler runs outside this try and settles
    // the reply itself.
    check_arguments(it->second.args, args);
  } catch (const std::exception& e) {
    return reply(Outcome::failure(it->first + ": " + e.what()));
  }
  it->second.handler(args, reply);
}

std::map<std::string, std::vector<Argument>, std::less<>> CommandDispatcher::declared() const {
  std::map<std::string, std::vector<Argument>, std::less<>> result;
  // Copies each command's arguments, leaving out the handlers.
  for (const auto& [name, command] : commands_) result.emplace(name, command.args);
  return result;
}

void register_preview_commands(CommandDispatcher& dispatcher, const std::filesystem::path& temp_dir,
                               PreviewHandlers handlers) {
  // The scope is built from temp_dir alone, so gameDir is resolved against it rather than against
  // the editor's scope.
  const PathScope game_dirs({temp_dir}, temp_dir);
  dispatcher.add_sync("start_game_preview", {{"gameDir", ArgType::string}},
                      [game_dirs, start = std::move(handlers.start)](const json& args) {
                        // The dispatcher has checked that "gameDir" is a string.
                        return start(game_dirs.resolve(args.at("gameDir").get<std::string>()));
                      });
  // stop declares no arguments, so the dispatcher refuses a call that passes any.
  dispatcher.add_sync("stop_game_preview", {}, [stop = std::move(handlers.stop)](const json&) { return stop(); });
}

}  // namespace ostrel::bridge
