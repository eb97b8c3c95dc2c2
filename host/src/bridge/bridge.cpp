/*
 * Turns the page's bridge messages into calls on the host's file, desktop and command services.
 * handle_message checks this run's secret, then passes the operation name and arguments to invoke.
 * invoke finds the name in a static table, checks the arguments against its declaration and
 * answers by route: with a member handler at once, through the folder chooser later, or through
 * the command dispatcher. Errors on the way become failures prefixed with the operation's name.
 */
#include "bridge/bridge.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "bridge/files.hpp"
#include "bridge/secret.hpp"
#include "bridge/url_policy.hpp"

namespace fs = std::filesystem;

namespace ostrel::bridge {

namespace {

// A missing key gives a reference to one static null, so an absent argument and an explicit null
// look alike to callers.
const json& arg(const json& args, const char* name) {
  static const json missing;
  const auto it = args.find(name);
  return it == args.end() ? missing : *it;
}

// The message is worded like the one check_arguments gives for a string argument, so the page sees
// the same text either way.
std::string string_arg(const json& args, const char* name) {
  const json& value = arg(args, name);
  if (!value.is_string()) throw std::invalid_argument(std::string("missing string argument \"") + name + "\"");
  return value.get<std::string>();
}

// Absent or null reads as false; any other non-boolean is refused.
bool flag_arg(const json& args, const char* name) {
  const json& value = arg(args, name);
  if (value.is_null()) return false;
  if (!value.is_boolean()) throw std::invalid_argument(std::string("argument \"") + name + "\" must be a boolean");
  return value.get<bool>();
}

// Absent or null gives `fallback`. Any number from 1 to 16384 inclusive is accepted and truncated,
// so 640.9 gives 640, while 0.5 or 20000 is refused.
int size_arg(const json& args, const char* name, int fallback) {
  const json& value = arg(args, name);
  if (value.is_null()) return fallback;
  if (!value.is_number() || value.get<double>() < 1 || value.get<double>() > 16384) {
    throw std::invalid_argument(std::string("argument \"") + name + "\" must be a size in pixels");
  }
  return static_cast<int>(value.get<double>());
}

// The loop stops at the first non-string: ["a", 2, "b"] collects one of three items and throws. An
// empty array gives an empty list.
std::vector<std::string> string_list_arg(const json& args, const char* name) {
  const json& value = arg(args, name);
  std::vector<std::string> list;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (!item.is_string()) break;
      list.push_back(item.get<std::string>());
    }
    if (list.size() == value.size()) return list;
  }
  throw std::invalid_argument(std::string("argument \"") + name + "\" must be a list of strings");
}

// "#rgb" or "#rrggbb" only: the forms a game's stage colour takes, and nothing for GTK to guess at.
bool is_hex_colour(std::string_view text) {
  // "#0af" has length 4 and passes, while "#0af0" has length 5 and fails; the cast keeps isxdigit
  // defined for bytes above 127.
  return (text.size() == 4 || text.size() == 7) && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

json optional_millis(const std::optional<std::int64_t>& t) { return t ? json(*t) : json(nullptr); }

}  // namespace

// The secret is made once here, and every other member is const, so it stays fixed for the
// bridge's life.
Bridge::Bridge(PathScope scope, Desktop& desktop, const CommandDispatcher& commands)
    : scope_(std::move(scope)), secret_(random_secret()), desktop_(desktop), commands_(commands) {}

// Built once, on the first call, as a function-local static. Its order is the order operations()
// reports. Entries routed other than Route::sync carry a null handler, which invoke never calls.
const std::vector<Bridge::Entry>& Bridge::table() {
  constexpr auto string = ArgType::string;
  const Argument path{"path", string};
  const Argument recursive{"recursive", ArgType::boolean, false};
  static const std::vector<Entry> kTable{
      {{"exists", {path}, Route::sync}, &Bridge::exists},
      {{"read_dir", {path}, Route::sync}, &Bridge::read_dir},
      {{"read_file", {path}, Route::file_server}, nullptr},
      {{"read_text_file", {path}, Route::sync}, &Bridge::read_text_file},
      {{"write_file", {path, {"bytes", ArgType::bytes}}, Route::file_server}, nullptr},
      {{"write_text_file", {path, {"text", string}}, Route::sync}, &Bridge::write_text_file},
      {{"mkdir", {path, recursive}, Route::sync}, &Bridge::mkdir},
      {{"remove", {path, recursive}, Route::sync}, &Bridge::remove},
      {{"rename", {{"from", string}, {"to", string}}, Route::sync}, &Bridge::rename},
      {{"stat", {path}, Route::sync}, &Bridge::stat},
      {{"join", {{"segments", ArgType::string_list}}, Route::sync}, &Bridge::join},
      {{"temp_dir", {}, Route::sync}, &Bridge::temp_dir},
      {{"pick_folder", {}, Route::pick_folder}, nullptr},
      {{"reveal", {{"paths", ArgType::string_list}}, Route::sync}, &Bridge::reveal},
      {{"open_url", {{"url", string}}, Route::sync}, &Bridge::open_url},
      {{"create_window",
        {{"label", string},
         {"url", string},
         {"title", string, false},
         {"width", ArgType::number, false},
         {"height", ArgType::number, false},
         {"background", string, false}},
        Route::sync},
       &Bridge::create_window},
      {{"list_windows", {}, Route::sync}, &Bridge::list_windows},
      {{"close_window", {{"label", string}}, Route::sync}, &Bridge::close_window},
      {{"set_theme", {{"theme", string}}, Route::sync}, &Bridge::set_theme},
      {{"command", {{"name", string}, {"args", ArgType::object, false}}, Route::command}, nullptr},
  };
  return kTable;
}

// Copies only the Operation part of each entry, once, in table order.
const std::vector<Operation>& Bridge::operations() {
  static const std::vector<Operation> kOperations = [] {
    std::vector<Operation> list;
    for (const Entry& entry : table()) list.push_back(entry.operation);
    return list;
  }();
  return kOperations;
}

void Bridge::invoke(std::string_view operation, const json& args, const Reply& reply) const {
  // A missing args member parses to null. Reading it as an empty object lets argument-free
  // operations be called without args, while required arguments still fail.
  const json no_args = json::object();
  const json& checked_args = args.is_null() ? no_args : args;
  const auto prefix = std::string(operation) + ": ";
  const auto& entries = table();
  const auto entry =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.operation.name == operation; });
  if (entry == entries.end()) return reply(Outcome::failure("unknown operation: " + std::string(operation)));
  try {
    // Refused before the argument check, so a write_file call never reaches has_type.
    if (entry->operation.route == Route::file_server) {
      // File bodies never travel inside JSON; the page's bridge script sends them to the file server.
      throw std::invalid_argument("file bodies travel over the file server, not in messages");
    }
    // A mismatch throws std::invalid_argument, caught below and sent as, for example, mkdir:
    // argument "recursive" must be a boolean.
    check_arguments(entry->operation.args, checked_args);
    switch (entry->operation.route) {
      case Route::sync:
        return reply(Outcome::ok((this->*(entry->handler))(checked_args)));
      case Route::pick_folder:
        // `reply` is captured by value because the chooser answers after invoke has returned; a
        // cancel answers null.
        return desktop_.pick_folder(
            [reply](std::optional<std::string> folder) { reply(Outcome::ok(folder ? json(*folder) : json(nullptr))); });
      case Route::command: {
        // The command's args are optional, and null becomes an empty object. The dispatcher
        // replies itself.
        const json& command_args = arg(checked_args, "args");
        return commands_.dispatch(string_arg(checked_args, "name"),
                                  command_args.is_null() ? json::object() : command_args, reply);
      }
      case Route::file_server:
        break;
    }
  } catch (const std::exception& e) {
    reply(Outcome::failure(prefix + e.what()));
  }
}

void Bridge::handle_message(std::string_view text, const Reply& reply) const {
  // With exceptions off, unparsable text becomes a discarded value, not an object, and is refused
  // at the secret check.
  const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  const json& secret = message.is_object() ? arg(message, "secret") : message;
  if (!secret.is_string() || !same_secret(secret.get_ref<const std::string&>(), secret_)) {
    return reply(Outcome::failure("the bridge is not available to this page"));
  }
  const json& operation = arg(message, "operation");
  if (!operation.is_string()) return reply(Outcome::failure("malformed bridge message"));
  invoke(operation.get<std::string>(), arg(message, "args"), reply);
}

// Each path handler resolves its path through scope_ before any file helper sees it.
json Bridge::exists(const json& args) const { return path_exists(scope_.resolve(string_arg(args, "path"))); }

json Bridge::read_dir(const json& args) const {
  json entries = json::array();
  for (const auto& e : bridge::read_dir(scope_.resolve(string_arg(args, "path")))) {
    entries.push_back(
        {{"name", e.name}, {"isDirectory", e.is_directory}, {"isFile", e.is_file}, {"isSymlink", e.is_symlink}});
  }
  return entries;
}

json Bridge::read_text_file(const json& args) const { return read_file(scope_.resolve(string_arg(args, "path"))); }

json Bridge::write_text_file(const json& args) const {
  const fs::path target = scope_.resolve(string_arg(args, "path"));
  write_file_atomic(target, string_arg(args, "text"));
  return nullptr;
}

json Bridge::mkdir(const json& args) const {
  make_dir(scope_.resolve(string_arg(args, "path")), flag_arg(args, "recursive"));
  return nullptr;
}

json Bridge::remove(const json& args) const {
  const std::string path = string_arg(args, "path");
  const fs::path entry = scope_.resolve_entry(path);
  // holds_root is checked before remove_path, so a top folder survives even with recursive set.
  if (scope_.holds_root(entry)) throw Refused("a top folder cannot be removed: " + path);
  remove_path(entry, flag_arg(args, "recursive"));
  return nullptr;
}

json Bridge::rename(const json& args) const {
  // Both ends are checked before anything moves.
  const fs::path from = scope_.resolve_entry(string_arg(args, "from"));
  const fs::path to = scope_.resolve_entry(string_arg(args, "to"));
  rename_path(from, to);
  return nullptr;
}

json Bridge::stat(const json& args) const {
  const FileStat s = stat_path(scope_.resolve(string_arg(args, "path")));
  return {{"size", s.size},
          {"isDirectory", s.is_directory},
          {"isFile", s.is_file},
          {"mtime", optional_millis(s.mtime)},
          {"atime", optional_millis(s.atime)},
          {"birthtime", optional_millis(s.birthtime)}};
}

json Bridge::join(const json& args) const {
  fs::path joined;
  // This only joins text, with no scope check and no disk access. An absolute segment replaces
  // what came before, so ["a", "/b"] gives "/b", and no segments give "".
  for (const auto& segment : string_list_arg(args, "segments")) joined /= segment;
  return joined.string();
}

json Bridge::temp_dir(const json&) const { return scope_.temp_dir().string(); }

json Bridge::reveal(const json& args) const {
  std::vector<fs::path> paths;
  // All paths are resolved first, and then the desktop gets one call with the whole list.
  for (const auto& path : string_list_arg(args, "paths")) paths.push_back(scope_.resolve(path));
  desktop_.reveal(paths);
  return nullptr;
}

json Bridge::open_url(const json& args) const {
  const std::string url = string_arg(args, "url");
  if (!is_openable_url(url)) throw Refused("url not allowed: " + url);
  desktop_.open_url(url);
  return nullptr;
}

json Bridge::create_window(const json& args) const {
  // Fields follow WindowOptions order. Width and height default to 800 and 600; title and
  // background default to empty.
  WindowOptions options{string_arg(args, "label"),    string_arg(args, "url"),       "",
                        size_arg(args, "width", 800), size_arg(args, "height", 600), ""};
  if (const json& title = arg(args, "title"); title.is_string()) options.title = title.get<std::string>();
  if (const json& background = arg(args, "background"); background.is_string()) {
    options.background = background.get<std::string>();
    if (!is_hex_colour(options.background))
      throw std::invalid_argument("argument \"background\" must be a colour #rrggbb or #rgb");
  }
  if (options.label.empty()) throw std::invalid_argument("a window needs a label");
  // Second windows show web content only (the game preview); they never get the bridge.
  const std::string scheme = url_scheme(options.url);
  // Only http and https pass; any other scheme is refused.
  if (scheme != "http" && scheme != "https") throw Refused("url not allowed: " + options.url);
  desktop_.create_window(options);
  return nullptr;
}

json Bridge::list_windows(const json&) const { return desktop_.list_windows(); }

json Bridge::close_window(const json& args) const {
  desktop_.close_window(string_arg(args, "label"));
  return nullptr;
}

json Bridge::set_theme(const json& args) const {
  const std::string theme = string_arg(args, "theme");
  if (theme != "dark" && theme != "light") throw std::invalid_argument("argument \"theme\" must be dark or light");
  desktop_.set_dark_theme(theme == "dark");
  return nullptr;
}

std::string encode_reply(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace ostrel::bridge
