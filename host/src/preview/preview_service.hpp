#pragma once

#include <filesystem>
#include <memory>

#include "bridge/commands.hpp"
#include "preview/preview_state.hpp"

namespace ostrel::preview {

// The preview server as the host runs it: one async runtime and one `PreviewState` for the
// life of the process, and the two commands on the main window's bridge. A running server
// stops when the service goes away, so closing the host ends the preview.
class PreviewService {
 public:
  explicit PreviewService(unsigned worker_count = 2);
  ~PreviewService();
  PreviewService(const PreviewService&) = delete;
  PreviewService& operator=(const PreviewService&) = delete;

  // Registers "start_game_preview" and "stop_game_preview"; `temp_dir` is where previews unpack.
  void register_commands(bridge::CommandDispatcher& dispatcher, const std::filesystem::path& temp_dir);

 private:
  // Declared before the state: members are destroyed in reverse, so the server stops first.
  std::unique_ptr<Runtime> runtime_;
  PreviewState state_;
};

}  // namespace ostrel::preview
