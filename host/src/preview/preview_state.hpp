#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "preview/result.hpp"

namespace ostrel::preview {

// Declared only, so that code wiring the commands does not compile Asio.
class PreviewServer;
class Runtime;

// The host's only shared state: the running preview server, if any. The mutex is held just long
// enough to swap the handle, never while binding, adopting or stopping.
struct PreviewState {
  std::mutex mutex;
  std::shared_ptr<PreviewServer> server;
};

// Serves `game_dir` on a fresh 127.0.0.1 port and returns the port, stopping any earlier server.
// The folder must lie inside the system temporary folder (where the preview flow unpacks its
// builds); it need not exist yet, a missing folder answers 404.
Result<std::uint16_t> start_game_preview(PreviewState& state, Runtime& runtime, std::string_view game_dir);

// Stops the running server, if any. Never fails.
void stop_game_preview(PreviewState& state);

// The canonical form of `game_dir` when it lies strictly inside `temp_root`, or the reason not.
Result<std::filesystem::path> preview_folder(std::string_view game_dir, const std::filesystem::path& temp_root);

}  // namespace ostrel::preview
