#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/commands.hpp"
#include "bridge/path_scope.hpp"

namespace ostrel::bridge {

struct WindowOptions {
  std::string label;
  std::string url;
  std::string title;
  int width;
  int height;
  // "#rrggbb" or "#rgb", painted before the page's first frame; empty for the web view's own.
  std::string background;
};

// The native services behind the bridge, provided by the windowed host. Methods throw
// std::runtime_error with a message for the page when they fail.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // The native folder chooser; `done` gets the chosen folder or nothing on cancel.
  virtual void pick_folder(std::function<void(std::optional<std::string>)> done) = 0;
  virtual void reveal(const std::vector<std::filesystem::path>& paths) = 0;
  virtual void open_url(const std::string& url) = 0;
  virtual void create_window(const WindowOptions& options) = 0;
  virtual std::vector<std::string> list_windows() = 0;
  virtual void close_window(const std::string& label) = 0;
  // The editor's theme, so the native parts (menu bar, select pop-ups, dialogs) match it.
  virtual void set_dark_theme(bool dark) = 0;
};

// How an operation is answered: here at once, by the folder chooser later, by the command
// dispatcher, or by the file server (file bodies never travel inside messages).
enum class Route { sync, pick_folder, command, file_server };

// One operation the page may invoke, with its declared arguments. The table of them is the
// contract with the page's client and its test double ("operations.json"), checked by a test.
struct Operation {
  std::string_view name;
  std::vector<Argument> args;
  Route route;
};

// Answers the page's `invoke(operation, args)`: a table from operation name to handler. The
// arguments are checked against the operation's declaration, then each handler checks the access
// policy before anything touches the disk or the desktop.
class Bridge {
 public:
  Bridge(PathScope scope, Desktop& desktop, const CommandDispatcher& commands);

  // Every operation of the bridge, in the order the page's client lists them.
  static const std::vector<Operation>& operations();

  void invoke(std::string_view operation, const json& args, const Reply& reply) const;

  // One message from the page: the JSON text {"operation": ..., "args": {...}, "secret": ...}.
  // The message handler is visible to every frame of the window, so a message without this
  // run's secret is refused before it is read any further.
  void handle_message(std::string_view text, const Reply& reply) const;

  // Made fresh for each bridge; only the bridge script of the main frame is given it.
  const std::string& secret() const { return secret_; }

  const PathScope& scope() const { return scope_; }

 private:
  using Sync = json (Bridge::*)(const json& args) const;
  struct Entry {
    Operation operation;
    Sync handler;  // for Route::sync only
  };
  static const std::vector<Entry>& table();

  json exists(const json& args) const;
  json read_dir(const json& args) const;
  json read_text_file(const json& args) const;
  json write_text_file(const json& args) const;
  json mkdir(const json& args) const;
  json remove(const json& args) const;
  json rename(const json& args) const;
  json stat(const json& args) const;
  json join(const json& args) const;
  json temp_dir(const json& args) const;
  json reveal(const json& args) const;
  json open_url(const json& args) const;
  json create_window(const json& args) const;
  json list_windows(const json& args) const;
  json close_window(const json& args) const;
  json set_theme(const json& args) const;

  PathScope scope_;
  std::string secret_;
  Desktop& desktop_;
  const CommandDispatcher& commands_;
};

// The reply text for the page. Invalid UTF-8 (a binary file read as text) becomes U+FFFD
// instead of failing the call.
std::string encode_reply(const json& value);

}  // namespace ostrel::bridge
