#include "preview/preview_state.hpp"

#include <system_error>
#include <utility>

#include "preview/runtime.hpp"
#include "preview/server.hpp"

namespace ostrel::preview {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOutsideTemp = "gameDir must be a folder inside the temporary folder";

// Takes the handle out under the lock; the stop itself happens after unlocking.
std::shared_ptr<PreviewServer> swap_server(PreviewState& state, std::shared_ptr<PreviewServer> next) {
  std::lock_guard lock{state.mutex};
  return std::exchange(state.server, std::move(next));
}

}  // namespace

Result<fs::path> preview_folder(std::string_view game_dir, const fs::path& temp_root) {
  using Folder = Result<fs::path>;
  const fs::path requested{game_dir};
  if (game_dir.empty() || !requested.is_absolute()) return Folder::failure(std::string{kOutsideTemp});

  // Both sides resolved, so neither ".." nor a symlink can carry the folder elsewhere.
  std::error_code ec;
  const fs::path temp = fs::canonical(temp_root, ec);
  if (ec) return Folder::failure(std::string{kOutsideTemp});
  const fs::path folder = fs::weakly_canonical(requested, ec);
  if (ec) return Folder::failure(std::string{kOutsideTemp});

  auto inner = folder.begin();
  for (const auto& part : temp) {
    if (inner == folder.end() || *inner != part) return Folder::failure(std::string{kOutsideTemp});
    ++inner;
  }
  // The temporary folder itself holds other programs' files: only a folder below it.
  if (inner == folder.end() || inner->empty()) return Folder::failure(std::string{kOutsideTemp});
  return Folder::success(folder);
}

Result<std::uint16_t> start_game_preview(PreviewState& state, Runtime& runtime, std::string_view game_dir) {
  using Port = Result<std::uint16_t>;
  std::error_code ec;
  auto folder = preview_folder(game_dir, fs::temp_directory_path(ec));
  if (!folder.ok()) return Port::failure(folder.error());

  if (auto previous = swap_server(state, nullptr)) previous->stop();

  auto listener = bind_loopback_listener(0);
  if (!listener.ok()) return Port::failure(listener.error());
  auto server = PreviewServer::start(runtime, std::move(listener).value(), std::move(folder).value());
  if (!server.ok()) return Port::failure(server.error());

  const auto port = server.value()->port();
  // Another start may have stored its server in between; only one survives.
  if (auto displaced = swap_server(state, server.value())) displaced->stop();
  return Port::success(port);
}

void stop_game_preview(PreviewState& state) {
  if (auto previous = swap_server(state, nullptr)) previous->stop();
}

}  // namespace ostrel::preview
