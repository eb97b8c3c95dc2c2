/*
 * Owns the async runtime and wires the bridge's start and stop preview commands to the shared
 * PreviewState. Start returns the bound port as JSON and turns a failure into std::runtime_error;
 * stop returns null. The destructor stops any running server before the members, the runtime among
 * them, are destroyed.
 */
#include "preview/preview_service.hpp"

#include <stdexcept>

#include "preview/runtime.hpp"

namespace ostrel::preview {

PreviewService::PreviewService(unsigned worker_count) : runtime_(std::make_unique<Runtime>(worker_count)) {}

PreviewService::~PreviewService() { stop_game_preview(state_); }

void PreviewService::register_commands(bridge::CommandDispatcher& dispatcher, const std::filesystem::path& temp_dir) {
  bridge::register_preview_commands(dispatcher, temp_dir,
                                    {
                                        .start =
                                            [this](const std::filesystem::path& game_dir) {
                                              // The lambdas capture this, so the dispatcher must
                                              // not call them after the service has been
                                              // destroyed.
                                              auto port = start_game_preview(state_, *runtime_, game_dir.string());
                                              if (!port.ok()) throw std::runtime_error(port.error());
                                              return bridge::json(port.value());
                                            },
                                        .stop =
                                            [this] {
                                              stop_game_preview(state_);
                                              return bridge::json(nullptr);
                                            },
                                    });
}

}  // namespace ostrel::preview
