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
};

// Answers the page's `invoke(operation, args)`: a table from operation name to handler, each
// checking its arguments and the access policy before anything touches the disk or the desktop.
class Bridge {
 public:
  Bridge(PathScope scope, Desktop& desktop, const CommandDispatcher& commands);

  void invoke(std::string_view operation, const json& args, const Reply& reply) const;

  // One message from the page: the JSON text {"operation": ..., "args": {...}}.
  void handle_message(std::string_view text, const Reply& reply) const;

  const PathScope& scope() const { return scope_; }

 private:
  using Sync = json (Bridge::*)(const json& args) const;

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

  PathScope scope_;
  Desktop& desktop_;
  const CommandDispatcher& commands_;
};

// The reply text for the page. Invalid UTF-8 (a binary file read as text) becomes U+FFFD
// instead of failing the call.
std::string encode_reply(const json& value);

}  // namespace ostrel::bridge
